/*
 * Tallies the matches of one walk, which keeps its place between steps, and compares each match's
 * start with the mark.
 */
#include "MatchCount.h"

TMatchCount::TMatchCount(const TLineStore& lines, const TSearchPattern& pattern, TBufferCoord mark)
    : fMark(mark), fWalk(lines, pattern, {0, 0}) {}

bool TMatchCount::Step(std::size_t budget) {
    // Once the count is done, the short circuit keeps further calls from walking again.
    fDone = fDone || fWalk.EachMatch(budget, [this] {
        ++fTotal;
        const TBufferCoord start = fWalk.Match().Start;
        if (start < fMark) ++fBefore;
        if (start == fMark) fAtMark = true;
    });
    return fDone;
}

void TMatchCount::Run() {
    while (!Step(~std::size_t{0})) {
    }
}

double TMatchCount::Progress() const { return fDone ? 1 : fWalk.Share(); }
