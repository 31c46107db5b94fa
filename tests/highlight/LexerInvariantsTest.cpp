// Invariants every line must keep, over input no one chose by hand.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "HTMLHighlighter.h"
#include "TestFiles.h"
#include "TokenWalk.h"

namespace {

const TRange EveryRange[] = {EntityRange, ASPRange,  CommentRange, TagNameRange,
                             TagRange,    TextRange, ValueRange};

std::string Escaped(std::string_view line) {
    std::ostringstream out;
    for (unsigned char c : line) {
        if (c >= 32 && c < 127 && c != '\\')
            out << c;
        else
            out << "\\x" << std::hex << static_cast<int>(c) << std::dec;
    }
    return out.str();
}

// Random lines built mostly from the pieces that switch the lexer between
// ranges, so that every range and every handler is reached often.
class RandomLines {
  public:
    explicit RandomLines(unsigned seed) : fRandom(seed) {}

    std::string Next() {
        static const std::vector<std::string> Pieces = {
            "<",          ">",
            "=",          "\"",
            "&",          "&amp;",
            "&AMP;",      "&#9;",
            "&ldots;",    "&am",
            "<!--",       "-->",
            "-",          "--",
            "<%",         "%>",
            "%",          "!",
            "/",          "'",
            " ",          "  ",
            "\t",         "\r",
            "\n",         "\r\n",
            "\x01",       "a",
            "td",         "TABLE",
            "/p",         "!DOCTYPE",
            "h1",         "7",
            "x=y",        "\xC3\xA9",
            "\xFF",       std::string(1, '\0'),
            "zzzzzzzzzz", "?",
        };
        std::uniform_int_distribution<int> length(0, 24);
        std::uniform_int_distribution<std::size_t> piece(0, Pieces.size() - 1);
        std::string line;
        for (int n = length(fRandom); n > 0; --n) line += Pieces[piece(fRandom)];
        return line;
    }

  private:
    std::mt19937 fRandom;
};

TEST(LexerInvariants, HoldOnRandomLinesFromEveryRange) {
    THTMLHighlighter highlighter(nullptr);
    RandomLines lines(20090601);
    for (int i = 0; i < 20000; ++i) {
        const std::string line = lines.Next();
        for (TRange range : EveryRange) {
            const std::string fault = TokenInvariantFault(highlighter, range, line);
            ASSERT_EQ(fault, "") << "range " << range << ", line \"" << Escaped(line) << "\"";
        }
    }
}

TEST(LexerInvariants, HoldOnRandomBytes) {
    THTMLHighlighter highlighter(nullptr);
    std::mt19937 random(42);
    std::uniform_int_distribution<int> length(0, 40);
    std::uniform_int_distribution<int> byte(1, 255);
    for (int i = 0; i < 20000; ++i) {
        std::string line(length(random), ' ');
        for (char& c : line) c = static_cast<char>(byte(random));
        for (TRange range : EveryRange) {
            const std::string fault = TokenInvariantFault(highlighter, range, line);
            ASSERT_EQ(fault, "") << "range " << range << ", line \"" << Escaped(line) << "\"";
        }
    }
}

// Where a walk stands and what it reads from there to the line's end: the
// start and kind of every token, and the range after the last one.
std::string RestOfLine(THTMLHighlighter& highlighter) {
    std::ostringstream rest;
    for (; !highlighter.AtLineEnd(); highlighter.NextToken())
        rest << highlighter.TokenStart() << ':' << highlighter.TokenKind() << ' ';
    rest << "end " << highlighter.TokenStart() << " in " << highlighter.CurrentRange();
    return rest.str();
}

// Skipping passes whole batches of tokens unread: it must land on the token
// that stepping reaches, and the walk must go on from there as it would have.
// The lines are long enough for several batches.
TEST(LexerInvariants, SkippingLandsWhereSteppingDoes) {
    THTMLHighlighter highlighter(nullptr);
    RandomLines lines(1999);
    std::string text;
    while (text.size() < 2000) text += lines.Next();
    // A NUL would end the tokens long before the line does.
    std::erase(text, '\0');
    const TExactLine line(text);
    const auto startLine = [&](TRange range) {
        highlighter.ApplyRange(range);
        highlighter.StartLine(line.Text(), 0);
    };
    for (TRange range : EveryRange) {
        for (int byte = -1; byte <= static_cast<int>(text.size()) + 1; ++byte) {
            SCOPED_TRACE("range " + std::to_string(range) + ", byte " + std::to_string(byte) +
                         ", line \"" + Escaped(text) + "\"");
            startLine(range);
            while (!highlighter.AtLineEnd() &&
                   highlighter.TokenStart() + static_cast<int>(highlighter.TokenSpan().size()) <=
                       byte)
                highlighter.NextToken();
            const std::string stepped = RestOfLine(highlighter);
            startLine(range);
            highlighter.SkipTokensBefore(byte);
            ASSERT_EQ(RestOfLine(highlighter), stepped);
        }
        startLine(range);
        const std::string stepped = RestOfLine(highlighter);
        startLine(range);
        highlighter.SkipToLineEnd();
        ASSERT_TRUE(stepped.ends_with(RestOfLine(highlighter))) << "range " << range;
    }
}

// Each file is walked as the editing area walks a document: from the top,
// every line starting in the range the line before ended in.
TEST(LexerInvariants, HoldOnRealHTMLFiles) {
    const std::filesystem::path folder = VELMORA_REAL_HTML_DIR;
    ASSERT_TRUE(std::filesystem::is_directory(folder))
        << folder << " is missing: install the Debian package python3.11-doc";
    THTMLHighlighter highlighter(nullptr);
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".html") continue;
        ++files;
        TRange range = TextRange;
        int lineIndex = 0;
        for (const std::string& line : SplitLines(ReadFile(entry.path()))) {
            const std::string fault = TokenInvariantFault(highlighter, range, line);
            ASSERT_EQ(fault, "") << entry.path() << " line " << lineIndex;
            range = highlighter.CurrentRange();
            ++lineIndex;
        }
    }
    EXPECT_GT(files, 100) << "too few HTML files in " << folder;
}

}  // namespace
