/*
 * Runs a highlighter over one line and records its tokens for tests to compare or check. LexLine
 * and TokenInvariantFault both copy the line into a TExactLine and pass it to Walk, which sets the
 * range, starts the line and steps to its end. LexLine hands the tokens on, while
 * TokenInvariantFault checks them and walks again on the same highlighter.
 */
#include "TokenWalk.h"

#include <cstring>

// Kinds index this table directly, so its order must follow the numbering of the token kinds. A
// kind outside it gives "?".
const char* KindName(int kind) {
    static const char* const Names[] = {
        "EntityToken", "ASPToken",       "CommentToken",  "IdentifierToken",
        "KeyToken",    "EndOfLineToken", "SpaceToken",    "QuotedToken",
        "SymbolToken", "TextToken",      "UndefKeyToken", "ValueToken",
    };
    return kind >= 0 && kind < static_cast<int>(std::size(Names)) ? Names[kind] : "?";
}

// GoogleTest finds this overload by argument-dependent lookup and uses it in failure messages.
void PrintTo(const TToken& token, std::ostream* out) {
    *out << KindName(token.Kind) << " \"" << token.Text << "\"";
}

// The view need not end in a NUL, so one is added: "td" takes three bytes.
TExactLine::TExactLine(std::string_view text) : fBytes(new char[text.size() + 1]) {
    std::memcpy(fBytes.get(), text.data(), text.size());
    fBytes[text.size()] = '\0';
}

namespace {

// Tokens and Starts run in parallel, and Walk records at least one token.
struct TWalk {
    std::vector<TToken> Tokens;  // every token, the EndOfLineToken included
    std::vector<int> Starts;
    TRange EndRange = NullRange;
    bool Runaway = false;
};

TWalk Walk(THTMLHighlighter& highlighter, TRange rangeIn, const TExactLine& line) {
    // Empty tokens come at most a few in a row, so this bound is never reached
    // by a lexer that makes progress.
    const std::size_t tokenLimit = 4 * (std::strlen(line.Text()) + 2);
    TWalk walk;
    highlighter.ApplyRange(rangeIn);
    // The first token is current as soon as the line starts, so the range has to be applied
    // before.
    highlighter.StartLine(line.Text(), 0);
    for (;;) {
        // Recorded before the end test, so that the EndOfLineToken is kept too. The text is copied
        // because the line dies before the tokens do.
        walk.Tokens.push_back({highlighter.TokenKind(), std::string(highlighter.TokenSpan())});
        walk.Starts.push_back(highlighter.TokenStart());
        if (highlighter.AtLineEnd()) break;
        if (walk.Tokens.size() > tokenLimit) {
            walk.Runaway = true;
            break;
        }
        highlighter.NextToken();
    }
    walk.EndRange = highlighter.CurrentRange();
    return walk;
}

}  // namespace

TLexedLine LexLine(THTMLHighlighter& highlighter, TRange rangeIn, std::string_view line) {
    const TExactLine exact(line);
    TWalk walk = Walk(highlighter, rangeIn, exact);
    // A runaway walk keeps its last token, which no expected list holds.
    if (!walk.Runaway) walk.Tokens.pop_back();
    return {walk.Tokens, walk.EndRange};
}

std::string TokenInvariantFault(THTMLHighlighter& highlighter, TRange rangeIn,
                                std::string_view line) {
    const TExactLine exact(line);
    const TWalk first = Walk(highlighter, rangeIn, exact);
    if (first.Runaway) return "no end of line reached";
    // Measured to the first NUL, where the line ends for the lexer, even if the view goes on.
    const std::size_t visible = std::strlen(exact.Text());
    std::size_t column = 0;
    for (std::size_t i = 0; i < first.Tokens.size(); ++i) {
        // Catches gaps and overlaps alike: after tokens of 1 and 3 bytes the next must start at 4.
        if (static_cast<std::size_t>(first.Starts[i]) != column)
            return "token " + std::to_string(i) + " starts at " + std::to_string(first.Starts[i]) +
                   ", not " + std::to_string(column);
        const bool last = i + 1 == first.Tokens.size();
        // Fails for an EndOfLineToken before the end and for a last token of another kind.
        if ((first.Tokens[i].Kind == EndOfLineToken) != last)
            return "EndOfLineToken at token " + std::to_string(i) + " of " +
                   std::to_string(first.Tokens.size());
        column += first.Tokens[i].Text.size();
    }
    if (!first.Tokens.back().Text.empty()) return "EndOfLineToken covers characters";
    // Only a caller that stops mid-line can see the range an entity leaves.
    if (rangeIn != EntityRange && first.EndRange == EntityRange) return "line ends in EntityRange";
    if (column != visible)
        return "tokens cover " + std::to_string(column) + " of " + std::to_string(visible) +
               " characters";
    // Reusing the highlighter shows whether state left by the first walk leaks into the next.
    const TWalk second = Walk(highlighter, rangeIn, exact);
    if (second.Tokens != first.Tokens || second.EndRange != first.EndRange)
        return "a second walk differs";
    return "";
}
