#include "SearchMarks.h"

#include <algorithm>
#include <optional>

#include "MatchWalk.h"

namespace {

// How far beyond what is shown the walk reads, in bytes: before and after
// the shown bytes of each line, and of the lines above and below the shown
// ones. Far more than a match on screen is long, and still read in a blink.
constexpr int MarginBytes = 8 * 1024;

// Bytes Begin to End of a document line, which the walk reads as a line.
struct TPiece {
    int Line;
    int Begin;
    int End;
};

// The pieces read, one a line from the top down: the ends of the lines above
// the shown ones, the shown bytes of each shown line with the margin around
// them, and the starts of the lines below; as many lines above and below as
// the margin holds, the last of them cut to what it still holds.
std::vector<TPiece> PiecesToRead(const TLineStore& lines, int first,
                                 std::span<const TShownBytes> shown) {
    const auto sizeOf = [&](int line) { return static_cast<int>(lines.GetLine(line).size()); };
    std::vector<TPiece> pieces;
    int left = MarginBytes;
    for (int line = first - 1; line >= 0 && left > 0; --line) {
        const int begin = std::max(0, sizeOf(line) - left);
        pieces.push_back({line, begin, sizeOf(line)});
        left -= sizeOf(line) - begin + 1;
    }
    std::reverse(pieces.begin(), pieces.end());
    int line = first;
    for (const TShownBytes& bytes : shown) {
        pieces.push_back({line, std::max(0, bytes.Begin - MarginBytes),
                          std::min(sizeOf(line), bytes.End + MarginBytes)});
        ++line;
    }
    for (left = MarginBytes; line < lines.Count() && left > 0; ++line) {
        const int end = std::min(sizeOf(line), left);
        pieces.push_back({line, 0, end});
        left -= end + 1;
    }
    return pieces;
}

// Whether the line break the walk reads between piece index - 1 and piece
// index is none of the document's, as one of them is cut there.
bool CutBefore(const std::vector<TPiece>& pieces, const TLineStore& lines, int index) {
    const TPiece& above = pieces[index - 1];
    return above.End < static_cast<int>(lines.GetLine(above.Line).size()) ||
           pieces[index].Begin > 0;
}

// The first piece that a match runs into over such a break.
std::optional<int> CutCrossed(const std::vector<TPiece>& pieces, const TLineStore& lines,
                              const TSearchMatch& match) {
    for (int index = match.Start.Line + 1; index <= match.End.Line; ++index)
        if (CutBefore(pieces, lines, index)) return index;
    return std::nullopt;
}

}  // namespace

TSearchMarks::TSearchMarks(const TLineStore& lines, const TSearchPattern& pattern, int first,
                           std::span<const TShownBytes> shown)
    : fFirst(first), fMarks(shown.size()) {
    if (pattern.IsEmpty() || shown.empty() || pattern.Encoding() != lines.Encoding()) return;
    const std::vector<TPiece> pieces = PiecesToRead(lines, first, shown);
    TLineStore read;
    read.SetEncoding(lines.Encoding());
    for (const TPiece& piece : pieces)
        read.Add(lines.GetLine(piece.Line).substr(piece.Begin, piece.End - piece.Begin));
    // Lines of the store read, from here on the pieces' indexes.
    const int firstShown = first - pieces.front().Line;
    const int lastShown = firstShown + static_cast<int>(shown.size()) - 1;
    const TBufferCoord until{lastShown + 1, 0};
    std::optional<TMatchWalk> walk(std::in_place, read, pattern, TBufferCoord{0, 0}, until);
    while (walk->Next()) {
        const TSearchMatch match = walk->Match();
        // Such a match may be none of the document's, and the text it took
        // may hold some that are: the walk starts again after the cut.
        if (const std::optional<int> cut = CutCrossed(pieces, lines, match)) {
            walk.emplace(read, pattern, TBufferCoord{*cut, 0}, until);
            continue;
        }
        for (int index = std::max(match.Start.Line, firstShown);
             index <= std::min(match.End.Line, lastShown); ++index) {
            const TPiece& piece = pieces[index];
            const bool goesOn = index < match.End.Line;
            const int begin = index == match.Start.Line ? match.Start.Byte : 0;
            const int end = goesOn ? piece.End - piece.Begin : match.End.Byte;
            if (begin < end || goesOn)
                fMarks[index - firstShown].push_back(
                    {piece.Begin + begin, piece.Begin + end, goesOn});
        }
    }
}

std::span<const TLineSpan> TSearchMarks::On(int line) const {
    const int index = line - fFirst;
    if (index < 0 || index >= static_cast<int>(fMarks.size())) return {};
    return fMarks[index];
}
