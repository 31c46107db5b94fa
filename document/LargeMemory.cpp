#include "LargeMemory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace LargeMemory {
namespace {

bool FromKernel(std::size_t bytes) { return bytes >= KernelThreshold; }

void AskForHugePages(void* block, std::size_t bytes) {
    // Only advice: where the kernel refuses, the memory works with small pages.
    madvise(block, bytes, MADV_HUGEPAGE);
}

void* MapAnonymous(std::size_t bytes) {
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    return block;
}

// A mapping that starts on a huge page, so that every whole huge page inside
// it can be backed by one; an unaligned mapping loses one at each end. Maps a
// huge page more, then gives back the unaligned head and what is left behind.
char* MapOnHugePage(std::size_t bytes) {
    constexpr std::size_t PageSize = 4096;
    const std::size_t mapped = (bytes + PageSize - 1) / PageSize * PageSize;
    char* raw = static_cast<char*>(MapAnonymous(mapped + HugePageSize));
    const auto address = reinterpret_cast<std::uintptr_t>(raw);
    const std::size_t head = (HugePageSize - address % HugePageSize) % HugePageSize;
    if (head > 0) munmap(raw, head);
    munmap(raw + head + mapped, HugePageSize - head);
    return raw + head;
}

}  // namespace

void* Allocate(std::size_t bytes) {
    if (!FromKernel(bytes)) {
        void* block = std::malloc(bytes == 0 ? 1 : bytes);
        if (block == nullptr) throw std::bad_alloc();
        return block;
    }
    void* block = MapOnHugePage(bytes);
    AskForHugePages(block, bytes);
    return block;
}

void* Resize(void* block, std::size_t oldBytes, std::size_t newBytes) {
    if (block == nullptr) return Allocate(newBytes);
    if (FromKernel(oldBytes) && FromKernel(newBytes)) {
        // The kernel moves the pages themselves: nothing is copied.
        void* moved = mremap(block, oldBytes, newBytes, MREMAP_MAYMOVE);
        if (moved == MAP_FAILED) throw std::bad_alloc();
        AskForHugePages(moved, newBytes);
        return moved;
    }
    if (!FromKernel(oldBytes) && !FromKernel(newBytes)) {
        void* moved = std::realloc(block, newBytes == 0 ? 1 : newBytes);
        if (moved == nullptr) throw std::bad_alloc();
        return moved;
    }
    void* moved = Allocate(newBytes);
    std::memcpy(moved, block, oldBytes < newBytes ? oldBytes : newBytes);
    Free(block, oldBytes);
    return moved;
}

void Free(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) return;
    if (FromKernel(bytes))
        munmap(block, bytes);
    else
        std::free(block);
}

void* AllocateAlignedChunk(bool hugePages) {
    char* chunk = MapOnHugePage(HugePageSize);
    if (hugePages) AskForHugePages(chunk, HugePageSize);
    return chunk;
}

void FreeAlignedChunk(void* chunk) noexcept { munmap(chunk, HugePageSize); }

}  // namespace LargeMemory
