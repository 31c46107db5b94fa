#include "FindJob.h"

#include <algorithm>

TFindJob::TFindJob(const TLineStore& lines, const TSearchPattern& pattern, TBufferCoord from,
                   TSearchDirection direction)
    : fLines(lines), fPattern(pattern), fFrom(from), fDirection(direction) {
    const TBufferCoord end{lines.Count(), 0};
    if (direction == TSearchDirection::Forward)
        StartPass(from, end);
    else
        StartPass({0, 0}, from);
}

void TFindJob::StartPass(TBufferCoord lo, TBufferCoord hi) {
    fLo = lo;
    fHi = hi;
    fWalk.reset();
    if (fDirection == TSearchDirection::Forward) {
        fWalk.emplace(fLines, fPattern, lo, hi);
        return;
    }
    fBlockLines = 1;
    // Blocks are walked from their first line's start, where a walk from the
    // top may be inside a match that runs over lines: then the pass is one
    // block, walked from its start, which the walk from the top passes.
    fBlockStart = fPattern.MayCrossLines()
                      ? lo.Line
                      : std::max(lo.Line, std::min(hi.Line, fLines.Count() - 1));
    const TBufferCoord blockFrom = fBlockStart == lo.Line ? lo : TBufferCoord{fBlockStart, 0};
    fWalk.emplace(fLines, fPattern, blockFrom, hi);
}

bool TFindJob::Step(std::size_t budget) {
    while (!fDone) {
        const bool passOver =
            fDirection == TSearchDirection::Forward ? StepForward(budget) : StepBackward(budget);
        if (passOver)
            PassEnded();
        else if (budget == 0)
            break;
    }
    return fDone;
}

void TFindJob::Run() {
    while (!Step(~std::size_t{0})) {
    }
}

bool TFindJob::StepForward(std::size_t& budget) {
    switch (fWalk->Next(budget)) {
        case TMatchWalk::Found:
            fResult = fWalk->Match();
            fDone = true;
            return false;
        case TMatchWalk::Paused:
            return false;
        case TMatchWalk::Done:
            return true;
    }
    return true;
}

bool TFindJob::StepBackward(std::size_t& budget) {
    // The last match of the block is the one nearest the place; a block
    // without one gives way to the block before it, twice as long.
    for (;;) {
        const TMatchWalk::TStep step = fWalk->Next(budget);
        if (step == TMatchWalk::Paused) return false;
        if (step == TMatchWalk::Found) {
            fResult = fWalk->Match();
            continue;
        }
        break;
    }
    if (fResult) {
        fDone = true;
        return false;
    }
    const int blockEnd = fBlockStart;
    if (TBufferCoord{blockEnd, 0} <= fLo) return true;
    fBlockLines = std::min(fBlockLines * 2, 1 << 20);
    fBlockStart = std::max(fLo.Line, blockEnd - fBlockLines);
    const TBufferCoord blockFrom = fBlockStart == fLo.Line ? fLo : TBufferCoord{fBlockStart, 0};
    fWalk.emplace(fLines, fPattern, blockFrom, TBufferCoord{blockEnd, 0});
    return false;
}

void TFindJob::PassEnded() {
    if (fWrapped || fResult) {
        fDone = true;
        return;
    }
    fWrapped = true;
    fDoneShare = Progress();
    const TBufferCoord end{fLines.Count(), 0};
    if (fDirection == TSearchDirection::Forward)
        StartPass({0, 0}, fFrom);
    else
        StartPass(fFrom, end);
}

double TFindJob::Progress() const {
    if (fDone) return 1;
    const int count = std::max(1, fLines.Count());
    const TBufferCoord reached = fWalk ? fWalk->Reached() : fLo;
    // Lines read in this pass, as a share of the document.
    const int read = fDirection == TSearchDirection::Forward || fPattern.MayCrossLines()
                         ? reached.Line - fLo.Line
                         : fHi.Line - fBlockStart;
    return std::clamp(fDoneShare + static_cast<double>(std::max(0, read)) / count, 0.0, 1.0);
}
