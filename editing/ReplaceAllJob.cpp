#include "ReplaceAllJob.h"

#include "TextBetween.h"

namespace {

// A match this many lines or more past the last one starts a span of its own:
// the lines between are left alone.
constexpr int SpanGapLines = 16;
// A span this long takes no further matches, so the text built for it and
// the text it removes come in pieces of a size the cache holds.
constexpr std::size_t SpanBytes = 1024 * 1024;

}  // namespace

TReplaceAllJob::TReplaceAllJob(const TLineStore& lines, const TSearchPattern& pattern,
                               const TReplacement& replacement)
    : fLines(lines), fReplacement(replacement), fWalk(lines, pattern, {0, 0}) {}

bool TReplaceAllJob::Joins(TBufferCoord start) const {
    if (fSpans.empty()) return false;
    const TSpanReplacement& last = fSpans.back();
    return start.Line - last.End.Line < SpanGapLines && last.Bytes.size() < SpanBytes;
}

bool TReplaceAllJob::Step(std::size_t budget) {
    fDone = fDone || fWalk.EachMatch(budget, [this] {
        const TSearchMatch& match = fWalk.Match();
        if (Joins(match.Start)) {
            TSpanReplacement& span = fSpans.back();
            VisitBetween(fLines, span.End, match.Start,
                         [&](std::string_view part) { span.Bytes += part; });
        } else {
            fSpans.push_back({match.Start, match.Start, {}});
        }
        fSpans.back().Bytes += fReplacement.For(fWalk);
        fSpans.back().End = match.End;
        ++fCount;
    });
    return fDone;
}

void TReplaceAllJob::Run() {
    while (!Step(~std::size_t{0})) {
    }
}

double TReplaceAllJob::Progress() const { return fDone ? 1 : fWalk.Share(); }
