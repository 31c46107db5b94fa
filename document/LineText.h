#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

class TTextChunkFiller;

// The bytes of one line, owned through a single pointer so that a line record
// stays small and moves as raw bytes. Ownership is explicit: the line store
// calls Release exactly once, because records are moved with memmove and a
// destructor would run on stale copies.
//
// The pointer points at a length header, which the bytes and a NUL that is
// not part of the text follow. The lowest bit of the header's first byte tells
// the two kinds of text apart. A text in a shared chunk has a 16-bit header,
// so the many short lines of a big file cost little beside their bytes. A text
// in a block of its own has a 32-bit length word, a capacity word just before
// it, and room for that many bytes and the NUL: edits change such a block in
// place, so typing into a long line costs no copy of it. Such a block may
// start with a pad that places the bytes where a reader wants them.
class TLineText {
  public:
    // The longest line a text can hold.
    static constexpr std::uint32_t MaxLength = 0x7FFFFFFF;

    TLineText() = default;

    // A copy of the bytes in a block of its own, without room to spare.
    // Throws ELineStore for a line longer than MaxLength.
    static TLineText Copy(std::string_view bytes);
    // An empty text in a block of its own with room for capacity bytes, for a
    // caller that writes the bytes into Room itself and then sets the length.
    static TLineText WithRoom(std::size_t capacity);
    // The same with the first byte of the room at an address congruent to
    // alignAs modulo 64. A file read into the room from offset alignAs then
    // copies between equally aligned addresses, which runs twice as fast.
    static TLineText WithAlignedRoom(std::size_t capacity, std::uint64_t alignAs);

    // The view's data is always followed by a NUL byte, so it can be handed to
    // code that reads up to a terminator; NUL bytes inside the line are kept.
    std::string_view View() const noexcept;
    // Whether bytes share memory with this text.
    bool Overlaps(std::string_view bytes) const noexcept;

    // For a text in a block of its own: its first byte, Capacity bytes of
    // room, and the length that takes the first bytes of the room as the text
    // and ends it with a NUL.
    char* Room() noexcept;
    std::size_t Capacity() const noexcept;
    void SetLength(std::size_t length) noexcept;
    // Gives back the room beyond the text when it is worth a call.
    void FitRoom() noexcept;

    // Makes a block of its own ready to hold length bytes, moving a chunk text
    // out of its chunk and growing by half at least, so that a run of small
    // insertions costs amortised constant time. Throws ELineStore past
    // MaxLength and std::bad_alloc; either way the text is as it was.
    void MakeRoom(std::size_t length);
    // Replaces removeCount bytes from at by bytes. MakeRoom has made room for
    // the result; bytes may not overlap the text.
    void Replace(std::size_t at, std::size_t removeCount, std::string_view bytes) noexcept;

    void Release() noexcept;

  private:
    friend class TTextChunkFiller;

    // A header holds the length shifted left by one, its lowest bit set for a
    // chunk text.
    static constexpr unsigned ChunkTag = 1;
    static constexpr std::size_t ChunkHeaderSize = sizeof(std::uint16_t);
    static constexpr std::size_t HeaderSize = sizeof(std::uint32_t);
    // The longest text a chunk header can hold.
    static constexpr std::size_t MaxChunkLength = 0x7FFF;

    explicit TLineText(char* block) : fBlock(block) {}
    static TLineText Placed(void* allocation, std::size_t pad, std::size_t capacity) noexcept;
    bool InChunk() const noexcept { return static_cast<unsigned char>(*fBlock) & ChunkTag; }
    bool OwnsBlock() const noexcept { return fBlock != nullptr && !InChunk(); }
    std::size_t Pad() const noexcept;
    char* Allocation() const noexcept { return fBlock - HeaderSize - Pad(); }
    std::size_t BlockSize() const noexcept;
    void SetCapacity(std::size_t capacity) noexcept;
    void Resize(std::size_t capacity);
    void MoveToOwnBlock(std::size_t capacity);
    void ShrinkIfFarTooLarge() noexcept;

    char* fBlock = nullptr;
};

static_assert(std::is_trivially_copyable_v<TLineText>);
static_assert(sizeof(TLineText) == sizeof(void*));
