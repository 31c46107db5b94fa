#include "WiredRescan.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "Callbacks.h"

TWiredRescan::TWiredRescan(int checkpointInterval, TCustomHighlighter* highlighter)
    : Highlighter(highlighter ? *highlighter : fOwnHighlighter), Rescan(Lines, checkpointInterval) {
    Lines.OnChange = [this](const TTextChange& change) { Rescan.Follow(change); };
    Rescan.SetHighlighter(&Highlighter);
}

TWiredRescan::~TWiredRescan() { Detach(Lines.OnChange); }

namespace {

struct TSpan {
    int Start;
    int End;
    int Kind;

    bool operator==(const TSpan&) const = default;
};

struct TLineWalk {
    std::vector<TSpan> Tokens;
    std::optional<TRange> EndRange;  // when the walk reached the line's end
};

// The tokens from the current one on that start before until.
TLineWalk WalkOn(TCustomHighlighter& highlighter, int until) {
    TLineWalk walk;
    for (; !highlighter.AtLineEnd() && highlighter.TokenStart() < until; highlighter.NextToken()) {
        const int start = highlighter.TokenStart();
        walk.Tokens.push_back({start, start + static_cast<int>(highlighter.TokenSpan().size()),
                               highlighter.TokenKind()});
    }
    if (highlighter.AtLineEnd()) walk.EndRange = highlighter.CurrentRange();
    return walk;
}

std::string Where(int line, int byte) {
    return "line " + std::to_string(line) + " from byte " + std::to_string(byte) + ": ";
}

// The tokens of the fresh walk from the first one that from selects on, up
// to the first that starts at or after until.
std::vector<TSpan> FreshTokens(const TLineWalk& fresh, int until,
                               const std::function<bool(const TSpan&)>& from) {
    const auto first = std::find_if(fresh.Tokens.begin(), fresh.Tokens.end(), from);
    const auto last = std::find_if(first, fresh.Tokens.end(),
                                   [until](const TSpan& token) { return token.Start >= until; });
    return {first, last};
}

std::string TokensFault(int line, int byte, const TLineWalk& walked,
                        const std::vector<TSpan>& expected, const TLineWalk& fresh) {
    if (walked.Tokens != expected) {
        const auto [own, right] = std::mismatch(walked.Tokens.begin(), walked.Tokens.end(),
                                                expected.begin(), expected.end());
        const int at = own != walked.Tokens.end() ? own->Start
                       : right != expected.end()  ? right->Start
                                                  : -1;
        return Where(line, byte) + "tokens differ from byte " + std::to_string(at);
    }
    if (walked.EndRange && walked.EndRange != fresh.EndRange)
        return Where(line, byte) + "end range " + std::to_string(*walked.EndRange) + ", not " +
               std::to_string(*fresh.EndRange);
    return "";
}

// Walks line as painting does from byte on, up to the first token from until
// on, and compares with the tokens of the fresh walk there. The walk from the
// state is read twice: token by token, where it must read every token the
// fresh walk reads from the state's byte on, empty ones too, and skipping to
// byte, as painting does.
std::string PaintWalkFault(TWiredRescan& wired, int line, int byte, int until,
                           const TLineWalk& fresh) {
    const std::string_view text = wired.Lines.GetLine(line);
    const std::optional<TTokenState> state = wired.Rescan.StateBefore(line, byte);
    if (state && state->Byte > byte)
        return Where(line, byte) + "a state at byte " + std::to_string(state->Byte);
    const auto startWalk = [&] {
        wired.Highlighter.ApplyRange(wired.Lines.LineRange(line));
        if (state)
            wired.Highlighter.ResumeLine(text.data(), line, *state);
        else
            wired.Highlighter.StartLine(text.data(), line);
    };
    const int from = state ? state->Byte : 0;
    startWalk();
    const std::string stepped = TokensFault(
        line, byte, WalkOn(wired.Highlighter, until),
        FreshTokens(fresh, until, [from](const TSpan& t) { return t.Start >= from; }), fresh);
    if (!stepped.empty()) return stepped;
    startWalk();
    wired.Highlighter.SkipTokensBefore(byte);
    return TokensFault(line, byte, WalkOn(wired.Highlighter, until),
                       FreshTokens(fresh, until, [byte](const TSpan& t) { return t.End > byte; }),
                       fresh);
}

}  // namespace

std::string RescanFault(TWiredRescan& wired, int step) {
    THTMLHighlighter fresh(nullptr);
    fresh.ClearRange();
    for (int line = 0; line < wired.Lines.Count(); ++line) {
        if (wired.Lines.LineRange(line) != fresh.CurrentRange())
            return "slot of line " + std::to_string(line) + " is " +
                   std::to_string(wired.Lines.LineRange(line)) + ", not " +
                   std::to_string(fresh.CurrentRange());
        const std::string_view text = wired.Lines.GetLine(line);
        fresh.StartLine(text.data(), line);
        const TLineWalk walk = WalkOn(fresh, std::numeric_limits<int>::max());
        // Each walk overlaps the next; the last ones reach the line's end,
        // and the one past it is where painting right of the text starts.
        const int size = static_cast<int>(text.size());
        for (int byte = 0; byte <= size + step; byte += step) {
            const int until =
                byte + 2 * step < size ? byte + 2 * step : std::numeric_limits<int>::max();
            const std::string fault = PaintWalkFault(wired, line, byte, until, walk);
            if (!fault.empty()) return fault;
        }
    }
    return "";
}
