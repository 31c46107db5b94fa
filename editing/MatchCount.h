#pragma once

#include <cstddef>

#include "BufferCoord.h"
#include "LineStore.h"
#include "MatchWalk.h"
#include "SearchPattern.h"

// The count of a pattern's matches in a whole document, as a walk from the
// top finds them, made a stretch at a time; and how many of them start
// before a mark, so that the match at the mark is told as the how-manieth.
//
// Valid while the store keeps its lines.
class TMatchCount {
  public:
    TMatchCount(const TLineStore& lines, const TSearchPattern& pattern, TBufferCoord mark);

    // Counts on, reading about budget bytes; true once the count is done.
    // Throws ESearchLimit.
    bool Step(std::size_t budget);
    void Run();

    bool Done() const { return fDone; }
    int Total() const { return fTotal; }
    int Before() const { return fBefore; }
    // Whether a match counted starts right at the mark.
    bool AtMark() const { return fAtMark; }
    // How much of the document has been read, from 0 to 1.
    double Progress() const;

  private:
    TBufferCoord fMark;
    TMatchWalk fWalk;
    int fTotal = 0;
    int fBefore = 0;
    bool fAtMark = false;
    bool fDone = false;
};
