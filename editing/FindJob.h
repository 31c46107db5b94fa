#pragma once

#include <cstddef>
#include <optional>

#include "BufferCoord.h"
#include "LineStore.h"
#include "MatchWalk.h"
#include "SearchMatch.h"
#include "SearchPattern.h"

enum class TSearchDirection { Forward, Backward };

// One Find next or Find previous from a place, done a stretch at a time: the
// nearest match after the place (starting at it or later), or before it
// (starting earlier, of the matches a walk from the top meets, as the count
// numbers them), and, when there is none that way, the search goes on from
// the other end of the document once, around to the place.
//
// Valid while the store keeps its lines.
class TFindJob {
  public:
    TFindJob(const TLineStore& lines, const TSearchPattern& pattern, TBufferCoord from,
             TSearchDirection direction);

    // Searches on, reading about budget bytes; true once the search is over.
    // Throws ESearchLimit.
    bool Step(std::size_t budget);
    // Runs the whole search.
    void Run();

    bool Done() const { return fDone; }
    // The match found, once done; nothing when the document has none.
    const std::optional<TSearchMatch>& Result() const { return fResult; }
    // Whether the search went around the document's end to find it.
    bool Wrapped() const { return fWrapped; }
    // How much of the document has been read, from 0 to 1.
    double Progress() const;

  private:
    // The search of one stretch of the document, lo to hi, going forward or
    // backward through it.
    void StartPass(TBufferCoord lo, TBufferCoord hi);
    bool StepForward(std::size_t& budget);
    bool StepBackward(std::size_t& budget);
    // The pass found nothing: goes around once, then gives up.
    void PassEnded();

    const TLineStore& fLines;
    const TSearchPattern& fPattern;
    TBufferCoord fFrom;
    TSearchDirection fDirection;
    TBufferCoord fLo, fHi;
    // Going backward: the lines from fBlockStart to fHi are being walked, and
    // the next block reaches back twice as far; a pattern whose matches may
    // run over lines walks each pass as one block.
    int fBlockStart = 0;
    int fBlockLines = 1;
    std::optional<TMatchWalk> fWalk;
    std::optional<TSearchMatch> fResult;
    bool fWrapped = false;
    bool fDone = false;
    double fDoneShare = 0;
};
