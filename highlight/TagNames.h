#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

#include "HTMLTokenKind.h"

// The worth of each byte in a tag name's hash: a letter its place in the
// alphabet whatever its case, "!" 123, "/" 122, everything else 0.
using TTagCharValues = std::array<std::int32_t, 256>;

// Shared by every highlighter; all zero until FillTagCharValues has run, which
// the HTML highlighter's module start-up does before any highlighter exists.
extern const TTagCharValues& TagCharValues;
void FillTagCharValues();

constexpr std::int32_t TagCharValue(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
    if (c >= 'a' && c <= 'z') return c - 'a' + 1;
    if (c == '!') return 123;
    if (c == '/') return 122;
    return 0;
}

constexpr int TagNameSlotCount = 244;

// A name as the comparison sees it: the TagCharValues of its first 16 bytes,
// padded with zeros, packed into two words so that two comparisons settle
// it. Two names of equal length compare equal exactly when these do, once
// the hash has told their digits apart.
using TFoldedName = std::array<std::uint64_t, 2>;
using TNameValues = std::array<std::uint8_t, 16>;

constexpr TFoldedName FoldedName(std::string_view name) {
    TNameValues values{};
    for (std::size_t i = 0; i < name.size() && i < values.size(); ++i)
        values[i] = static_cast<std::uint8_t>(TagCharValue(static_cast<unsigned char>(name[i])));
    return std::bit_cast<TFoldedName>(values);
}

// The keywords whose hash is one slot, in the order they are compared;
// unused places are empty.
struct TTagNameSlot {
    constexpr TTagNameSlot(int hash, std::string_view first, std::string_view second = {},
                           std::string_view third = {})
        : Hash(hash),
          Keywords{first, second, third},
          Folded{FoldedName(first), FoldedName(second), FoldedName(third)} {}

    int Hash;
    std::array<std::string_view, 3> Keywords;
    std::array<TFoldedName, 3> Folded;
};

// Classifies the first name after a tag's "<" as a known tag name, an unknown
// one, or one whose hash lies beyond the table, by one pass over the name in
// place, one table index and at most three comparisons.
class TTagNames {
  public:
    TTagNames();

    // position points into a NUL-terminated line. Returns KeyToken,
    // UndefKeyToken or IdentifierToken and leaves the name's length, 0
    // included, in NameLength. The name is the longest run of letters, "!"
    // and "/", then the longest run of digits.
    THTMLTokenKind ClassifyTagName(const char* position);
    int NameLength() const { return fNameLength; }

    const TTagNameSlot& SlotAt(int hash) const { return *TagNameSlots[hash]; }

  private:
    struct TNameReading {
        std::int64_t Hash;
        int Length;
        TFoldedName Folded;
    };

    void BuildTagNameSlots();
    // Reads the name at position byte by byte.
    static void ReadName(const char* position, TNameReading& name);
    // Reads the name at position from the 16 bytes there, which must lie in
    // one page; false when the name may reach past them.
    static bool ReadShortName(const char* position, TNameReading& name);
    THTMLTokenKind RunSlot(const TTagNameSlot& slot, const TFoldedName& folded) const;

    int fNameLength = 0;
    std::array<const TTagNameSlot*, TagNameSlotCount> TagNameSlots{};
};
