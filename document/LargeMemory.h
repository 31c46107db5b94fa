#pragma once

#include <cstddef>

// Raw memory for the document's big arrays. Blocks that a huge page can back
// come straight from the kernel with transparent huge pages requested: on
// these machines faulting in fresh 4 KiB pages costs far more than filling
// them. Smaller blocks come from the heap, which reuses memory already
// faulted in.
namespace LargeMemory {

// Huge pages are 2 MiB; chunks of this size and alignment can be backed by one.
constexpr std::size_t HugePageSize = std::size_t{2} << 20;
// Blocks of this size and more come from the kernel and start on a huge page.
constexpr std::size_t KernelThreshold = HugePageSize;

// Throws std::bad_alloc when the memory cannot be had.
void* Allocate(std::size_t bytes);
void* Resize(void* block, std::size_t oldBytes, std::size_t newBytes);
void Free(void* block, std::size_t bytes) noexcept;

// A block of HugePageSize bytes aligned to HugePageSize, so the block holding
// any address inside it is found by masking the address.
void* AllocateAlignedChunk(bool hugePages);
void FreeAlignedChunk(void* chunk) noexcept;

}  // namespace LargeMemory
