#include "LineText.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <new>
#include <string>

#include "Errors.h"
#include "LargeMemory.h"
#include "TextChunkFiller.h"

namespace {

// The kind of a text is told by the lowest bit of its header's first byte,
// which is the lowest bit of the length word only where that byte comes first.
static_assert(std::endian::native == std::endian::little);

constexpr std::size_t WordSize = sizeof(std::uint32_t);
// A malloc block is never much smaller than this, so a line grows by at
// least this much.
constexpr std::size_t MinRoom = 16;
// Less unused room than a page is not worth a call to give back.
constexpr std::size_t PageSize = 4096;
// A block keeps up to this much room for a text far smaller than it.
constexpr std::size_t KeptRoom = std::size_t{64} << 10;

// The capacity word of a block whose pad keeps its length in its last byte.
constexpr std::uint32_t PaddedFlag = 0x80000000;
// Copies run fastest between addresses equal modulo this.
constexpr std::size_t CopyAlignment = 64;

// The pad, the capacity word, the length word, the room and the NUL after it.
std::size_t OwnBlockSize(std::size_t pad, std::size_t capacity) {
    return pad + 2 * WordSize + capacity + 1;
}

std::size_t Misalignment(std::uint64_t from, std::uint64_t to) {
    return static_cast<std::size_t>((to - from) % CopyAlignment);
}

std::uint32_t ReadWord(const char* at) {
    std::uint32_t word;
    std::memcpy(&word, at, WordSize);
    return word;
}

void WriteWord(char* at, std::size_t word) {
    const auto narrow = static_cast<std::uint32_t>(word);
    std::memcpy(at, &narrow, WordSize);
}

void CheckLength(std::size_t length) {
    if (length > TLineText::MaxLength)
        throw ELineStore("Line too long: " + std::to_string(length) + " bytes");
}

}  // namespace

TLineText TLineText::Copy(std::string_view bytes) {
    if (bytes.empty()) return TLineText();
    TLineText text = WithRoom(bytes.size());
    std::memcpy(text.Room(), bytes.data(), bytes.size());
    text.SetLength(bytes.size());
    return text;
}

TLineText TLineText::WithRoom(std::size_t capacity) {
    CheckLength(capacity);
    return Placed(LargeMemory::Allocate(OwnBlockSize(0, capacity)), 0, capacity);
}

TLineText TLineText::WithAlignedRoom(std::size_t capacity, std::uint64_t alignAs) {
    CheckLength(capacity);
    const std::uint64_t roomOffset = 2 * WordSize;
    if (OwnBlockSize(CopyAlignment, capacity) >= LargeMemory::KernelThreshold) {
        // A page-aligned block: the pad is known before it is allocated, and
        // at least CopyAlignment keeps every choice of it above the threshold.
        const std::size_t pad = CopyAlignment + Misalignment(roomOffset, alignAs);
        return Placed(LargeMemory::Allocate(OwnBlockSize(pad, capacity)), pad, capacity);
    }
    // A heap block is aligned less, so the pad is chosen once it is known;
    // the spare bytes behind the NUL are never used.
    void* allocation = LargeMemory::Allocate(OwnBlockSize(CopyAlignment - 1, capacity));
    const auto address = reinterpret_cast<std::uintptr_t>(allocation);
    return Placed(allocation, Misalignment(address + roomOffset, alignAs), capacity);
}

TLineText TLineText::Placed(void* allocation, std::size_t pad, std::size_t capacity) noexcept {
    char* start = static_cast<char*>(allocation);
    if (pad > 0) start[pad - 1] = static_cast<char>(pad);
    TLineText text(start + pad + HeaderSize);
    WriteWord(start + pad, capacity | (pad > 0 ? PaddedFlag : 0));
    text.SetLength(0);
    return text;
}

std::string_view TLineText::View() const noexcept {
    if (fBlock == nullptr) return std::string_view("", 0);
    if (InChunk()) {
        std::uint16_t header;
        std::memcpy(&header, fBlock, ChunkHeaderSize);
        return std::string_view(fBlock + ChunkHeaderSize, header >> 1);
    }
    return std::string_view(fBlock + HeaderSize, ReadWord(fBlock) >> 1);
}

bool TLineText::Overlaps(std::string_view bytes) const noexcept {
    const std::string_view own = View();
    if (own.empty() || bytes.empty()) return false;
    // std::less orders pointers into unrelated blocks too.
    const std::less<const char*> before;
    return before(bytes.data(), own.data() + own.size()) &&
           before(own.data(), bytes.data() + bytes.size());
}

char* TLineText::Room() noexcept { return fBlock + HeaderSize; }

std::size_t TLineText::Pad() const noexcept {
    const bool padded = ReadWord(fBlock - HeaderSize) & PaddedFlag;
    return padded ? static_cast<unsigned char>(*(fBlock - HeaderSize - 1)) : 0;
}

std::size_t TLineText::Capacity() const noexcept {
    return ReadWord(fBlock - HeaderSize) & ~PaddedFlag;
}

std::size_t TLineText::BlockSize() const noexcept { return OwnBlockSize(Pad(), Capacity()); }

void TLineText::SetCapacity(std::size_t capacity) noexcept {
    const std::uint32_t padded = ReadWord(fBlock - HeaderSize) & PaddedFlag;
    WriteWord(fBlock - HeaderSize, capacity | padded);
}

void TLineText::SetLength(std::size_t length) noexcept {
    WriteWord(fBlock, length << 1);
    Room()[length] = '\0';
}

void TLineText::Resize(std::size_t capacity) {
    // Big blocks are remapped by the kernel and small ones mostly grow or
    // shrink where they lie, so the text is rarely copied.
    const std::size_t pad = Pad();
    void* moved = LargeMemory::Resize(Allocation(), BlockSize(), OwnBlockSize(pad, capacity));
    fBlock = static_cast<char*>(moved) + pad + HeaderSize;
    SetCapacity(capacity);
}

void TLineText::FitRoom() noexcept {
    const std::size_t length = View().size();
    if (Capacity() - length < PageSize) return;
    try {
        Resize(length);
    } catch (const std::bad_alloc&) {
        // The bigger block still holds the text whole.
    }
}

void TLineText::MoveToOwnBlock(std::size_t capacity) {
    TLineText moved = WithRoom(capacity);
    const std::string_view bytes = View();
    std::memcpy(moved.Room(), bytes.data(), bytes.size());
    moved.SetLength(bytes.size());
    Release();
    fBlock = moved.fBlock;
}

void TLineText::MakeRoom(std::size_t length) {
    CheckLength(length);
    if (fBlock == nullptr && length == 0) return;
    const bool owned = OwnsBlock();
    const std::size_t current = owned ? Capacity() : View().size();
    if (owned && length <= current) return;
    const std::size_t grown = std::max({length, current + current / 2, MinRoom});
    const std::size_t capacity = std::min<std::size_t>(grown, MaxLength);
    if (owned)
        Resize(capacity);
    else
        MoveToOwnBlock(capacity);
}

void TLineText::Replace(std::size_t at, std::size_t removeCount, std::string_view bytes) noexcept {
    // Only an empty text keeps no block, and only an empty result leaves it so.
    if (fBlock == nullptr) return;
    const std::size_t length = View().size();
    char* room = Room();
    std::memmove(room + at + bytes.size(), room + at + removeCount, length - at - removeCount);
    if (!bytes.empty()) std::memcpy(room + at, bytes.data(), bytes.size());
    SetLength(length - removeCount + bytes.size());
    if (removeCount > bytes.size()) ShrinkIfFarTooLarge();
}

// Room goes back only when the block is far too large for its text, and then
// only down to half as much again as the text: a block fitted at every
// deletion would grow again at the next insertion, and a rare resize that
// mostly happens in place is cheap beside the deletions that called for it.
void TLineText::ShrinkIfFarTooLarge() noexcept {
    const std::size_t length = View().size();
    const std::size_t capacity = Capacity();
    if (capacity / 4 <= length || capacity - length <= KeptRoom) return;
    try {
        Resize(std::max(length + length / 2, MinRoom));
    } catch (const std::bad_alloc&) {
        // The bigger block still holds the text whole.
    }
}

void TLineText::Release() noexcept {
    if (fBlock == nullptr) return;
    if (InChunk())
        TTextChunkFiller::ReleaseChunkText(fBlock);
    else
        LargeMemory::Free(Allocation(), BlockSize());
    fBlock = nullptr;
}
