#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "HTMLHighlighter.h"

// One token as a test sees it: its kind and its characters.
struct TToken {
    int Kind;
    std::string Text;

    bool operator==(const TToken&) const = default;
};

const char* KindName(int kind);
void PrintTo(const TToken& token, std::ostream* out);

// A line in its own heap block of exactly its length plus the NUL, so that
// AddressSanitizer reports a lexer that reads one byte too far.
class TExactLine {
  public:
    explicit TExactLine(std::string_view text);
    const char* Text() const { return fBytes.get(); }

  private:
    std::unique_ptr<char[]> fBytes;
};

struct TLexedLine {
    std::vector<TToken> Tokens;  // without the final EndOfLineToken
    TRange EndRange;
};

// The token walk over one line from rangeIn, as the editing area does it.
// Stops, rather than hanging, when the line yields far more tokens than it
// has bytes. Free of gtest, so the fuzzer shares it.
TLexedLine LexLine(THTMLHighlighter& highlighter, TRange rangeIn, std::string_view line);

// Reports a broken invariant of one walk over line from rangeIn: tokens tile
// the line from column 0 up to its first NUL, exactly one EndOfLineToken ends
// them, and a second walk gives the same tokens and end range. Empty when all
// hold.
std::string TokenInvariantFault(THTMLHighlighter& highlighter, TRange rangeIn,
                                std::string_view line);
