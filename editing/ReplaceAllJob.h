#pragma once

#include <cstddef>
#include <string>

#include "BufferCoord.h"
#include "LineStore.h"
#include "MatchWalk.h"
#include "Replacement.h"
#include "SearchPattern.h"

// Replace all, made ready a stretch at a time without touching the document:
// every match from the top, found as a count finds them, gives way to its
// replacement. The result is one change, the text from the first match's
// start to the last match's end and what takes its place, which the editing
// commands then make as one step. A job stopped before it is done has
// changed nothing.
//
// Valid while the store keeps its lines.
class TReplaceAllJob {
  public:
    TReplaceAllJob(const TLineStore& lines, const TSearchPattern& pattern,
                   const TReplacement& replacement);

    // Goes on, reading about budget bytes; true once every match is in.
    // Throws ESearchLimit.
    bool Step(std::size_t budget);
    void Run();

    bool Done() const { return fDone; }
    int Count() const { return fCount; }
    // The change, once done and when there was a match.
    TBufferCoord Start() const { return fStart; }
    TBufferCoord End() const { return fEnd; }
    const std::string& Bytes() const { return fBytes; }
    double Progress() const;

  private:
    const TLineStore& fLines;
    const TReplacement& fReplacement;
    TMatchWalk fWalk;
    TBufferCoord fStart;
    TBufferCoord fEnd;
    std::string fBytes;
    int fCount = 0;
    bool fDone = false;
};
