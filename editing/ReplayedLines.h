#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "BufferCoord.h"
#include "LineStore.h"

// A store's lines under a run of edits that no one watches, as a record
// replays them: the edits go to a list of the lines, held in blocks, and the
// store takes the result in one pass at the end. A line break in the store
// itself moves every line after it; here it moves a block's worth at most,
// so a run of many edits of a big document costs what the edits hold.
class TReplayedLines {
  public:
    // Starts from the lines store holds, which must not change until Into.
    explicit TReplayedLines(const TLineStore& store);

    int Count() const { return fCount; }
    // Lines as the caret sees them: an empty store shows one empty line.
    int ShownCount() const { return fCount > 0 ? fCount : 1; }
    // The line's bytes; an empty store shows one empty line.
    std::string_view Line(int index) const;
    // At start, the text up to removedEnd gives way to inserted, whose '\n'
    // bytes break lines; both places lie on the text.
    void Apply(TBufferCoord start, TBufferCoord removedEnd, std::string_view inserted);
    // Puts the lines into store, the one they started from.
    void Into(TLineStore& store) const;

  private:
    // A line of the store by its index, or, complemented, a line of fMade.
    using TRef = std::int32_t;
    struct TPlace {
        std::size_t Block;
        std::size_t Offset;
    };

    TPlace PlaceOf(int line) const;
    TRef RefOf(int line) const;
    std::string_view Text(TRef ref) const;
    // The line's bytes up to byte, as a line of fMade that no ref names yet.
    std::string HeadOf(int line, int byte);
    // The line's bytes as a line of fMade, edited where it lies from then on.
    std::string& MadeLine(int line);
    TRef Made(std::string text);
    // Puts refs in place of count lines from line on.
    void Splice(int line, int count, const std::vector<TRef>& refs);
    void EraseFrom(TPlace place, int count);
    void InsertAt(TPlace place, const std::vector<TRef>& refs);

    const TLineStore& fStore;
    std::vector<std::vector<TRef>> fBlocks;
    std::vector<std::string> fMade;
    int fCount = 0;
};
