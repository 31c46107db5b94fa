#include "MatchWalk.h"

#include <algorithm>

#include "ByteSearch.h"
#include "TextBetween.h"

namespace {

// A stretch this long keeps the text being matched in the processor's cache.
constexpr std::size_t WindowBytes = 256 * 1024;

void Spend(std::size_t& budget, std::size_t bytes) { budget -= std::min(budget, bytes); }

}  // namespace

TMatchWalk::TMatchWalk(const TLineStore& lines, const TSearchPattern& pattern, TBufferCoord from,
                       TBufferCoord until)
    : fLines(lines), fPattern(pattern), fUntil(until), fPlace(from) {}

TMatchWalk::TMatchWalk(const TLineStore& lines, const TSearchPattern& pattern, TBufferCoord from)
    : TMatchWalk(lines, pattern, from, {lines.Count(), 0}) {}

TMatchWalk::TStep TMatchWalk::Next(std::size_t& budget) {
    if (fPattern.IsEmpty() || fPlace >= fUntil || fPlace.Line >= fLines.Count()) return Done;
    return fPattern.IsLineLiteral() ? NextInLines(budget) : NextInWindows(budget);
}

bool TMatchWalk::Next() {
    std::size_t budget = ~std::size_t{0};
    return Next(budget) == Found;
}

TMatchWalk::TStep TMatchWalk::Take(TSearchMatch match) {
    if (match.Start >= fUntil) {
        fPlace = fUntil;
        return Done;
    }
    fMatch = match;
    return Found;
}

TMatchWalk::TStep TMatchWalk::NextInLines(std::size_t& budget) {
    const std::string_view needle = fPattern.Literal();
    while (fPlace.Line < fLines.Count()) {
        const std::string_view line = fLines.GetLine(fPlace.Line);
        const std::size_t from = std::min<std::size_t>(fPlace.Byte, line.size());
        const std::size_t at = FindBytes(line, needle, from);
        if (at != std::string_view::npos) {
            const int start = static_cast<int>(at);
            fPlace = {fPlace.Line, start + static_cast<int>(needle.size())};
            return Take({{fPlace.Line, start}, fPlace});
        }
        Spend(budget, line.size() - from + 1);
        fPlace = {fPlace.Line + 1, 0};
        if (fPlace >= fUntil) break;
        if (budget == 0) return Paused;
    }
    fPlace = fUntil;
    return Done;
}

void TMatchWalk::FillFrom(int line, std::size_t targetBytes, std::size_t& budget) {
    // A pattern that reads back before a match's start (a lookbehind, \b,
    // \A) gets as many lines before the stretch as hold the characters it
    // reads at four bytes each, so that it sees them as a search of the
    // whole text does.
    const std::size_t context = 4 * static_cast<std::size_t>(fPattern.Lookbehind());
    fWindow.Fill(fLines, line, targetBytes, context);
    fWindowFilled = true;
    Spend(budget, fWindow.Text().size());
}

TMatchWalk::TStep TMatchWalk::NextInWindows(std::size_t& budget) {
    for (;;) {
        if (!fWindowFilled) {
            FillFrom(fPlace.Line, WindowBytes, budget);
            fOffset = fWindow.OffsetOf(fPlace);
        }
        // Short of the document's end a window ends with a line break, which
        // a match that cannot cross one never runs past: such a pattern is
        // spared PCRE2's partial matching, which forgoes its fast scans.
        const bool more = !fWindow.ReachesEnd() && fPattern.MayCrossLines();
        const TSearchPattern::TFound found = fPattern.Find(fWindow.Text(), fOffset, more);
        if (found.Kind == TSearchPattern::TFound::Match) {
            const TBufferCoord start = fWindow.PlaceOf(found.Start);
            fOffset = found.End;
            fPlace = fWindow.PlaceOf(found.End);
            return Take({start, fPlace});
        }
        if (found.Kind == TSearchPattern::TFound::Partial) {
            // The match may go on past the stretch: it is read again from
            // its line with twice the text, as often as it takes.
            const TBufferCoord start = fWindow.PlaceOf(found.Start);
            if (start >= fUntil) break;
            fPlace = start;
            FillFrom(start.Line, std::max(WindowBytes, 2 * fWindow.Text().size()), budget);
            fOffset = fWindow.OffsetOf(start);
            continue;
        }
        if (fWindow.ReachesEnd()) break;
        fPlace = {fWindow.EndLine(), 0};
        fWindowFilled = false;
        if (fPlace >= fUntil) break;
        if (budget == 0) return Paused;
    }
    fPlace = fUntil;
    return Done;
}

std::string TMatchWalk::GroupBytes(int group) const {
    if (group < 0 || group > fPattern.GroupCount()) return {};
    if (fPattern.IsLineLiteral()) return TextBetween(fLines, fMatch.Start, fMatch.End);
    const std::span<const std::size_t> groups = fPattern.Groups();
    const std::size_t start = groups[2 * group];
    const std::size_t end = groups[2 * group + 1];
    if (start == TSearchPattern::NoGroup || end <= start) return {};
    return TextBetween(fLines, fWindow.PlaceOf(start), fWindow.PlaceOf(end));
}

double TMatchWalk::Share() const {
    return std::clamp(static_cast<double>(fPlace.Line) / std::max(1, fLines.Count()), 0.0, 1.0);
}
