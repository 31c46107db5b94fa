#include "ReplaceAllJob.h"

#include <algorithm>

#include "TextBetween.h"

namespace {

// The bytes of the document from place on, lines joined by '\n'.
std::size_t BytesFrom(const TLineStore& lines, TBufferCoord place) {
    std::size_t bytes = 0;
    for (int line = place.Line; line < lines.Count(); ++line)
        bytes += lines.GetLine(line).size() + 1;
    return bytes - std::min<std::size_t>(bytes, place.Byte);
}

}  // namespace

TReplaceAllJob::TReplaceAllJob(const TLineStore& lines, const TSearchPattern& pattern,
                               const TReplacement& replacement)
    : fLines(lines), fReplacement(replacement), fWalk(lines, pattern, {0, 0}) {}

bool TReplaceAllJob::Step(std::size_t budget) {
    while (!fDone) {
        const TMatchWalk::TStep step = fWalk.Next(budget);
        if (step == TMatchWalk::Paused) break;
        if (step == TMatchWalk::Done) {
            fDone = true;
            break;
        }
        const TSearchMatch& match = fWalk.Match();
        if (fCount++ == 0) {
            fStart = match.Start;
            // The result is about as long as the text from its start on: room
            // made at once spares a whole file's text the copies, and the
            // fresh pages, of growing by doubling.
            fBytes.reserve(BytesFrom(fLines, fStart));
        } else {
            VisitBetween(fLines, fEnd, match.Start, [&](std::string_view part) { fBytes += part; });
        }
        fBytes += fReplacement.For(fWalk);
        fEnd = match.End;
    }
    return fDone;
}

void TReplaceAllJob::Run() {
    while (!Step(~std::size_t{0})) {
    }
}

double TReplaceAllJob::Progress() const {
    if (fDone) return 1;
    return std::clamp(static_cast<double>(fWalk.Reached().Line) / std::max(1, fLines.Count()), 0.0,
                      1.0);
}
