#pragma once

#include <cstdint>
#include <string_view>

#include "LineText.h"

// Places the texts of a bulk load side by side in large shared chunks instead
// of one heap block per line: a load then costs a few dozen allocations, not
// one per line. A chunk counts its live texts and is given back when the last
// one is released, so deleting lines still frees memory.
class TTextChunkFiller {
  public:
    // expectedBytes, the texts to come with a line end each, sizes the page
    // policy: huge pages are asked for only while at least a chunk's worth
    // of text is still to come.
    explicit TTextChunkFiller(std::uint64_t expectedBytes);
    ~TTextChunkFiller();
    TTextChunkFiller(const TTextChunkFiller&) = delete;
    TTextChunkFiller& operator=(const TTextChunkFiller&) = delete;

    TLineText Store(std::string_view bytes);

    // Called by TLineText::Release for a text that lives in a chunk.
    static void ReleaseChunkText(char* block) noexcept;

  private:
    struct TChunk;

    void OpenNewChunk();
    void Consume(std::uint64_t bytes);
    static void DropReference(TChunk* chunk) noexcept;

    TChunk* fChunk = nullptr;
    std::size_t fUsed = 0;
    std::uint64_t fBytesToCome;
};
