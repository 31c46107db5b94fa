#pragma once

#include <array>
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

constexpr int TagNameSlotCount = 244;

// The keywords whose hash is one slot, in the order they are compared;
// unused places are empty.
struct TTagNameSlot {
    constexpr TTagNameSlot(int hash, std::string_view first, std::string_view second = {},
                           std::string_view third = {})
        : Hash(hash), Keywords{first, second, third} {}

    int Hash;
    std::array<std::string_view, 3> Keywords;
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
    void BuildTagNameSlots();
    std::int64_t TagNameHash(const char* position);
    bool TagNameEquals(std::string_view keyword);
    THTMLTokenKind RunSlot(const TTagNameSlot& slot);

    const char* fCompareCursor = nullptr;
    int fNameLength = 0;
    const char* fNameStart = nullptr;
    std::array<const TTagNameSlot*, TagNameSlotCount> TagNameSlots{};
};
