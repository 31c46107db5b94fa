#include "TextChunkFiller.h"

#include <sanitizer/asan_interface.h>

#include <cstdint>
#include <cstring>

#include "LargeMemory.h"

#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_ADDRESS_SANITIZER 1
#endif
#endif

struct TTextChunkFiller::TChunk {
    // The texts placed in the chunk and not yet released, plus one while a
    // filler still places texts in it.
    std::uint32_t References;
};

namespace {

constexpr std::size_t ChunkSize = LargeMemory::HugePageSize;
constexpr std::size_t FirstBlockOffset = 8;

#ifdef VELMORA_ADDRESS_SANITIZER
// Under AddressSanitizer the bytes after each terminating NUL stay poisoned, so
// a reader that runs past a line's end is caught even inside a chunk.
constexpr std::size_t BlockAlignment = 8;
constexpr std::size_t RedZone = 8;
#else
// Texts need no alignment: their header is read byte by byte, and a pad
// after each of the many short lines of a big file would add up to a
// noticeable part of it.
constexpr std::size_t BlockAlignment = 1;
constexpr std::size_t RedZone = 0;
#endif

constexpr std::size_t RoundUp(std::size_t n, std::size_t unit) {
    return (n + unit - 1) / unit * unit;
}

}  // namespace

TTextChunkFiller::TTextChunkFiller(std::uint64_t expectedBytes) : fBytesToCome(expectedBytes) {}

TTextChunkFiller::~TTextChunkFiller() {
    if (fChunk != nullptr) DropReference(fChunk);
}

TLineText TTextChunkFiller::Store(std::string_view bytes) {
    Consume(bytes.size() + 1);
    if (bytes.empty()) return TLineText();
    // Longer lines get a block of their own, so a chunk never wastes much
    // room at its end and a huge line is freed as soon as it goes.
    if (bytes.size() > TLineText::MaxChunkLength) return TLineText::Copy(bytes);
    const auto length = static_cast<std::uint16_t>(bytes.size());
    const std::size_t textEnd = TLineText::ChunkHeaderSize + length + 1;
    const std::size_t blockSize = RoundUp(textEnd + RedZone, BlockAlignment);
    if (fChunk == nullptr || fUsed + blockSize > ChunkSize) OpenNewChunk();

    char* block = reinterpret_cast<char*>(fChunk) + fUsed;
    ASAN_UNPOISON_MEMORY_REGION(block, textEnd);
    const auto header = static_cast<std::uint16_t>(length << 1 | TLineText::ChunkTag);
    std::memcpy(block, &header, TLineText::ChunkHeaderSize);
    std::memcpy(block + TLineText::ChunkHeaderSize, bytes.data(), length);
    block[textEnd - 1] = '\0';

    fUsed += blockSize;
    ++fChunk->References;
    return TLineText(block);
}

void TTextChunkFiller::Consume(std::uint64_t bytes) {
    fBytesToCome -= fBytesToCome < bytes ? fBytesToCome : bytes;
}

void TTextChunkFiller::OpenNewChunk() {
    if (fChunk != nullptr) DropReference(fChunk);
    fChunk = nullptr;
    // A huge page is resident whole however little of it is used: the last
    // chunk of a load takes small pages, so only what it holds is resident.
    void* memory = LargeMemory::AllocateAlignedChunk(fBytesToCome >= ChunkSize);
    fChunk = static_cast<TChunk*>(memory);
    fChunk->References = 1;
    fUsed = FirstBlockOffset;
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(memory) + fUsed, ChunkSize - fUsed);
}

void TTextChunkFiller::ReleaseChunkText(char* block) noexcept {
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    DropReference(reinterpret_cast<TChunk*>(address & ~(ChunkSize - 1)));
}

void TTextChunkFiller::DropReference(TChunk* chunk) noexcept {
    if (--chunk->References > 0) return;
    // Shadow memory outlives the mapping: clear it so a later mapping at the
    // same address does not start out poisoned.
    ASAN_UNPOISON_MEMORY_REGION(chunk, ChunkSize);
    LargeMemory::FreeAlignedChunk(chunk);
}
