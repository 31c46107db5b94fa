#include "BracketMatch.h"

#include <string_view>

#include "LineStore.h"

namespace {

constexpr std::string_view Openers = "([{<";
constexpr std::string_view Closers = ")]}>";

// Walks from the bracket at start towards its match, one way through the
// document, counting the brackets of its pair that open and close on the way.
// No byte of a multi-byte UTF-8 character is ASCII, so a byte walk cannot
// mistake part of one for a bracket.
std::optional<TBufferCoord> MatchOf(const TLineStore& lines, TBufferCoord start) {
    const char bracket = lines.GetLine(start.Line)[start.Byte];
    const size_t open = Openers.find(bracket);
    const bool forward = open != std::string_view::npos;
    const char same = bracket;
    const char other = forward ? Closers[open] : Openers[Closers.find(bracket)];
    const int step = forward ? 1 : -1;
    int depth = 0;
    for (int line = start.Line; line >= 0 && line < lines.Count(); line += step) {
        const std::string_view text = lines.GetLine(line);
        int byte =
            line == start.Line ? start.Byte : (forward ? 0 : static_cast<int>(text.size()) - 1);
        for (; byte >= 0 && byte < static_cast<int>(text.size()); byte += step) {
            if (text[byte] == same)
                ++depth;
            else if (text[byte] == other && --depth == 0)
                return TBufferCoord{line, byte};
        }
    }
    return std::nullopt;
}

bool IsBracket(const TLineStore& lines, TBufferCoord place) {
    const std::string_view text = lines.GetLine(place.Line);
    if (place.Byte < 0 || place.Byte >= static_cast<int>(text.size())) return false;
    const char byte = text[place.Byte];
    return Openers.find(byte) != std::string_view::npos ||
           Closers.find(byte) != std::string_view::npos;
}

}  // namespace

std::optional<TBracketPair> BracketPairAt(const TLineStore& lines, TBufferCoord place) {
    for (const TBufferCoord bracket : {place, TBufferCoord{place.Line, place.Byte - 1}}) {
        if (!IsBracket(lines, bracket)) continue;
        if (const std::optional<TBufferCoord> match = MatchOf(lines, bracket))
            return TBracketPair{bracket, *match};
    }
    return std::nullopt;
}

std::optional<TBracketPair> PairAfter(const std::optional<TBracketPair>& pair,
                                      const TLineChange& change) {
    if (!pair) return std::nullopt;
    return TBracketPair{{change.Moved(pair->Bracket.Line), pair->Bracket.Byte},
                        {change.Moved(pair->Match.Line), pair->Match.Byte}};
}
