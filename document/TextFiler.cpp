/*
 * Owns the block behind fBuffer; fBufferSize must stay the size last asked for, since resizing and
 * freeing pass it to LargeMemory.
 */
#include "TextFiler.h"

#include "LargeMemory.h"

TTextFiler::TTextFiler() {
    fBuffer = static_cast<char*>(LargeMemory::Allocate(InitialBufferSize));
    fBufferSize = InitialBufferSize;
}

TTextFiler::~TTextFiler() { LargeMemory::Free(fBuffer, fBufferSize); }

void TTextFiler::ResizeBuffer(std::size_t newSize) {
    fBuffer = static_cast<char*>(LargeMemory::Resize(fBuffer, fBufferSize, newSize));
    fBufferSize = newSize;
}
