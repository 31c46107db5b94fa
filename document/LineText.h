#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

class TTextChunkFiller;

// The bytes of one line, owned through a single pointer so that a line record
// stays small and moves as raw bytes. Ownership is explicit: the line store
// calls Release exactly once, because records are moved with memmove and a
// destructor would run on stale copies.
//
// A block is a 32-bit header (the length, and a flag for texts that live in a
// shared chunk), the bytes, and a NUL that is not part of the text.
class TLineText {
  public:
    // The longest line a text can hold.
    static constexpr std::uint32_t MaxLength = 0x7FFFFFFF;

    TLineText() = default;

    // A copy of the bytes in a block of its own. Throws ELineStore for a line
    // longer than MaxLength.
    static TLineText Copy(std::string_view bytes);

    // The view's data is always followed by a NUL byte, so it can be handed to
    // code that reads up to a terminator; NUL bytes inside the line are kept.
    std::string_view View() const noexcept;

    void Release() noexcept;

  private:
    friend class TTextChunkFiller;

    static constexpr std::uint32_t InChunkFlag = 0x80000000;
    static constexpr std::size_t HeaderSize = sizeof(std::uint32_t);

    explicit TLineText(char* block) : fBlock(block) {}
    std::uint32_t Header() const noexcept;

    char* fBlock = nullptr;
};

static_assert(std::is_trivially_copyable_v<TLineText>);
static_assert(sizeof(TLineText) == sizeof(void*));
