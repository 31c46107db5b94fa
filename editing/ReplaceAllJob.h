#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "BufferCoord.h"
#include "LineStore.h"
#include "MatchWalk.h"
#include "Replacement.h"
#include "SearchPattern.h"
#include "SpanReplacement.h"

// Replace all, made ready a stretch at a time without touching the document:
// every match from the top, found as a count finds them, gives way to its
// replacement. Matches close to each other go into one span with the text
// between them, so that a million matches are a few dozen changes; matches
// far apart stay apart, so that two matches at either end of a file do not
// rewrite all between them. The editing commands then make the spans as one
// step. A job stopped before it is done has changed nothing.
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
    // The spans, in the document's order, each starting on a later line than
    // the one before ends; for the editing commands to take once done.
    std::vector<TSpanReplacement>& Spans() { return fSpans; }
    double Progress() const;

  private:
    // Whether a match starting at start joins the last span.
    bool Joins(TBufferCoord start) const;

    const TLineStore& fLines;
    const TReplacement& fReplacement;
    TMatchWalk fWalk;
    std::vector<TSpanReplacement> fSpans;
    int fCount = 0;
    bool fDone = false;
};
