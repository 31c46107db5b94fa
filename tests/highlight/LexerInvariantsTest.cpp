// Invariants every line must keep, over input no one chose by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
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

struct TWalkedToken {
    int Start;
    int End;
    int Kind;

    bool operator==(const TWalkedToken&) const = default;
};

void PrintTo(const TWalkedToken& token, std::ostream* out) {
    *out << KindName(token.Kind) << " " << token.Start << ".." << token.End;
}

// The current token and the ones after it, at most count of them.
std::vector<TWalkedToken> NextTokens(THTMLHighlighter& highlighter, std::size_t count) {
    std::vector<TWalkedToken> tokens;
    for (; !highlighter.AtLineEnd() && tokens.size() < count; highlighter.NextToken()) {
        const int start = highlighter.TokenStart();
        tokens.push_back({start, start + static_cast<int>(highlighter.TokenSpan().size()),
                          highlighter.TokenKind()});
    }
    return tokens;
}

// A kept state lets a walk start part way along a line, whichever way the
// walk that gave it got there: by steps, or by skipping as the walk that
// keeps states does. From the state the walk must read what the walk from
// the line's start reads from the state's byte on, the empty tokens that
// start there too.
TEST(LexerInvariants, AWalkResumedFromAStateReadsEveryTokenFromItsByteOn) {
    THTMLHighlighter highlighter(nullptr);
    THTMLHighlighter resumed(nullptr);
    // Long enough for several batches of tokens. The runs of one tag put its
    // empty token, the one by which "&" leaves the tag, at every place of a
    // batch, the last too: 3 tokens before them for each "<i>", 7 in each.
    std::vector<std::string> texts;
    RandomLines lines(1848);
    for (int n = 0; n < 4; ++n) {
        std::string text;
        while (text.size() < 1200) text += lines.Next();
        std::erase(text, '\0');
        texts.push_back(text);
    }
    for (int n = 0; n < 7; ++n) {
        std::string text;
        for (int i = 0; i < n; ++i) text += "<i>";
        while (text.size() < 1200) text += "<a b &c> ";
        texts.push_back(text);
    }
    constexpr std::size_t Compared = 6;
    for (const std::string& text : texts) {
        const TExactLine line(text);
        for (TRange range : EveryRange) {
            const auto startLine = [&] {
                highlighter.ApplyRange(range);
                highlighter.StartLine(line.Text(), 0);
            };
            startLine();
            const std::vector<TWalkedToken> fresh = NextTokens(highlighter, text.size() + 1);
            const auto expectResumable = [&](const std::string& how) {
                const std::optional<TTokenState> state = highlighter.TokenState();
                if (!state) return;
                const auto from =
                    std::find_if(fresh.begin(), fresh.end(),
                                 [&](const TWalkedToken& t) { return t.Start >= state->Byte; });
                const std::vector<TWalkedToken> expected(
                    from, from + std::min<std::ptrdiff_t>(Compared, fresh.end() - from));
                resumed.ResumeLine(line.Text(), 0, *state);
                ASSERT_EQ(NextTokens(resumed, Compared), expected)
                    << how << ", range " << range << ", state at " << state->Byte << ", line \""
                    << Escaped(text) << "\"";
            };
            startLine();
            for (int i = 0; !highlighter.AtLineEnd(); ++i, highlighter.NextToken())
                ASSERT_NO_FATAL_FAILURE(expectResumable("stepped to token " + std::to_string(i)));
            for (int byte = 0; byte < static_cast<int>(text.size()); ++byte) {
                startLine();
                highlighter.SkipTokensBefore(byte);
                ASSERT_NO_FATAL_FAILURE(expectResumable("skipped to byte " + std::to_string(byte)));
            }
        }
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
