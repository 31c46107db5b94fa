#include "MatchCount.h"

#include <algorithm>

TMatchCount::TMatchCount(const TLineStore& lines, const TSearchPattern& pattern, TBufferCoord mark)
    : fLines(lines), fMark(mark), fWalk(lines, pattern, {0, 0}) {}

bool TMatchCount::Step(std::size_t budget) {
    while (!fDone) {
        const TMatchWalk::TStep step = fWalk.Next(budget);
        if (step == TMatchWalk::Paused) break;
        if (step == TMatchWalk::Done) {
            fDone = true;
            break;
        }
        ++fTotal;
        const TBufferCoord start = fWalk.Match().Start;
        if (start < fMark) ++fBefore;
        if (start == fMark) fAtMark = true;
    }
    return fDone;
}

void TMatchCount::Run() {
    while (!Step(~std::size_t{0})) {
    }
}

double TMatchCount::Progress() const {
    if (fDone) return 1;
    return std::clamp(static_cast<double>(fWalk.Reached().Line) / std::max(1, fLines.Count()), 0.0,
                      1.0);
}
