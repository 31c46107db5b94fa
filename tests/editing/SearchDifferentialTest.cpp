#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "EditBuffer.h"
#include "FindJob.h"
#include "MatchCount.h"
#include "NaiveSearch.h"
#include "ReplaceAllJob.h"
#include "Replacement.h"
#include "SearchErrors.h"
#include "SearchFixtures.h"
#include "StoreFixtures.h"

using namespace std::string_literals;

// Random documents, searched by the core and by the naive search with
// random patterns and options: every walk, find, count and Replace all must
// agree with what the naive search finds in the whole text at once.

namespace {

// mt19937 gives the same numbers everywhere for a seed, unlike the standard
// distributions, so a seed names one run on every machine.
class TDice {
  public:
    explicit TDice(std::uint32_t seed) : fEngine(seed) {}
    std::size_t Below(std::size_t bound) { return bound == 0 ? 0 : fEngine() % bound; }
    std::size_t Between(std::size_t low, std::size_t high) { return low + Below(high - low + 1); }
    bool Percent(unsigned percent) { return Below(100) < percent; }
    template <class T>
    const T& Pick(const std::vector<T>& items) {
        return items[Below(items.size())];
    }

  private:
    std::mt19937 fEngine;
};

// Pieces of text: a few letters of each case, so that patterns meet often,
// Cyrillic and Latin-1 letters with their capitals, digits of more than one
// kind, a combining mark, signs that mean something in an expression, NUL
// and tabs.
const std::vector<std::string> TextPieces{
    "a", "b",  "A",   "B", "x", "1", " ", " ", ".",      "(",  ")",  "$", "\\", "-",
    "_", "\t", "\0"s, "а", "б", "А", "Б", "ё", "Ё",      "ж",  "Ж",  "é", "É",  "ß",
    "ÿ", "Ÿ",  "œ",   "Œ", "€", "²", "№", "─", "\u0301", "ab", "аб", "xx"};
// Bytes that begin no character in any place: a UTF-8 document with them
// holds invalid UTF-8 that the naive tables can still judge.
const std::vector<std::string> StrayBytes{"\x80", "\xBF", "\xC0", "\xFF", "\xF5"};
const std::vector<std::string> LineEnds{"\n", "\n", "\n", "\r\n", "\r"};

// Pieces of regular expressions, those that read the text before the place
// a match starts among them. \G is left out: it anchors a match to where a
// search starts, and the core starts them elsewhere than a walk from the top.
const std::vector<std::string> RegexAtoms{
    ".",           "\\w",       "\\d",         "\\s", "\\n",   "[а-я]", "[^a]",   "\\W",
    "(ab|ё)",      "^",         "$",           "\\b", "(a|б)", "\\R",   "\\p{L}", "\\p{Cyrillic}",
    "[[:alpha:]]", "(?:x|\\n)", "[a\\n]",      "\\B", "(?=a)", "(?!b)", "\\N",    "\\X",
    "(?<=a)",      "(?<!\\n)",  "(?<=\\n\\n)", "\\A", "\\z",   "\\Z",   "\\K"};
const std::vector<std::string> Quantifiers{"", "", "", "+", "*", "?", "{1,3}", "+?", "*?", "{2}"};
const std::vector<std::string> BrokenAtoms{"(", ")", "[", "*", "\\"};

const std::vector<std::string> ReplacementLiterals{"x", "Ж", "€", "$", "\n", "ab", " "};

std::string RandomText(TDice& dice, TTextEncoding encoding, bool anyBytes, std::size_t size) {
    std::string text;
    while (text.size() < size) {
        const std::size_t length = dice.Percent(85)   ? dice.Below(40)
                                   : dice.Percent(85) ? dice.Between(40, 400)
                                                      : dice.Between(2000, size / 3 + 2000);
        for (std::size_t i = 0; i < length; ++i) {
            if (anyBytes) {
                text += static_cast<char>(dice.Below(256));
            } else if (encoding == TTextEncoding::Utf8 && dice.Percent(2)) {
                text += dice.Pick(StrayBytes);
            } else {
                text += dice.Pick(TextPieces);
            }
        }
        text += dice.Pick(LineEnds);
    }
    return anyBytes ? text : EncodeUtf8(encoding, text);
}

// Upper and lower case swapped at random, for ASCII and Cyrillic letters.
std::string CaseFlipped(TDice& dice, const std::string& text) {
    std::string out = text;
    for (std::size_t at = 0; at < out.size(); ++at) {
        const auto byte = static_cast<unsigned char>(out[at]);
        if (std::isalpha(byte) && byte < 0x80 && dice.Percent(50)) out[at] ^= 0x20;
        // Cyrillic а to п (D0 B0-BF) and А to П (D0 90-9F) differ in one bit.
        if (byte == 0xD0 && at + 1 < out.size() && dice.Percent(50)) {
            const auto next = static_cast<unsigned char>(out[at + 1]);
            if ((next >= 0x90 && next <= 0x9F) || (next >= 0xB0 && next <= 0xBF))
                out[at + 1] = static_cast<char>(next ^ 0x20);
        }
    }
    return out;
}

// A regular expression that means the text: every ASCII sign escaped.
std::string Escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\n') {
            out += "\\n";
        } else if (byte == 0) {
            out += "\\x{0}";
        } else if (byte < 0x80 && !std::isalnum(byte)) {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

bool IsContinuation(const std::string& text, std::size_t at) {
    return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

// A piece of the text a search reads, as a user would pick it: whole
// characters, and now and then a cut through one.
std::string PieceOf(TDice& dice, const std::string& text, std::size_t most) {
    if (text.empty()) return "a";
    std::size_t from = dice.Below(text.size());
    std::size_t to = std::min(text.size(), from + dice.Between(1, most));
    if (dice.Percent(95)) {
        while (IsContinuation(text, from)) ++from;
        while (IsContinuation(text, to)) ++to;
    }
    return text.substr(from, to - from);
}

std::string RandomPattern(TDice& dice, const std::string& text, TSearchOptions options) {
    if (!options.Regex) {
        std::string pattern = dice.Percent(70) ? PieceOf(dice, text, 10) : dice.Pick(TextPieces);
        if (!options.MatchCase) pattern = CaseFlipped(dice, pattern);
        // Pasted: its line ends may be of any style.
        const std::string& lineEnd = dice.Pick(LineEnds);
        for (std::size_t at = 0; (at = pattern.find('\n', at)) != std::string::npos;
             at += lineEnd.size())
            pattern.replace(at, 1, lineEnd);
        return pattern;
    }
    std::string pattern;
    for (std::size_t items = dice.Between(1, 4); items > 0; --items) {
        if (dice.Percent(3)) pattern += dice.Pick(BrokenAtoms);
        pattern += dice.Percent(40) ? Escaped(PieceOf(dice, text, 3)) : dice.Pick(RegexAtoms);
        pattern += dice.Pick(Quantifiers);
    }
    return pattern;
}

// A replacement as pieces: literal text, or the bytes of a group.
struct TPiece {
    std::string Literal;
    int Group = -1;
};

std::vector<TPiece> RandomReplacement(TDice& dice, bool regex, int groupCount) {
    std::vector<TPiece> pieces;
    for (std::size_t count = dice.Below(4); count > 0; --count) {
        if (regex && dice.Percent(40))
            pieces.push_back({{}, static_cast<int>(dice.Below(groupCount + 1))});
        else
            pieces.push_back({dice.Pick(ReplacementLiterals)});
    }
    return pieces;
}

// The pieces as the user types them into the replacement field.
std::string Typed(TDice& dice, const std::vector<TPiece>& pieces, bool regex) {
    std::string text;
    for (const TPiece& piece : pieces) {
        if (piece.Group >= 0) {
            const std::string number = std::to_string(piece.Group);
            text += dice.Percent(50) ? "$" + number : "${" + number + "}";
        } else {
            text += regex && piece.Literal == "$" ? "$$" : piece.Literal;
        }
    }
    return text;
}

TBufferCoord RandomPlace(TDice& dice, const TLineStore& store) {
    const int line = static_cast<int>(dice.Below(store.Count() + 1));
    return {line, static_cast<int>(dice.Below(store.GetLine(line).size() + 3))};
}

std::string Printable(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        }
    }
    return out;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i > 0 ? "\n" : "") + lines[i];
    return text;
}

// What a run of the checks compared, so that a generator gone wrong, one
// that never lets a pattern match, shows.
struct TTally {
    int Cases = 0;
    int Matches = 0;
    // Cases the naive search could not judge, or that met PCRE2's limits.
    int Unjudged = 0;
};

// One document, one pattern: the core held to the naive search in every way
// it can be asked.
class TDifferential {
  public:
    TDifferential(TDice& dice, TTextEncoding encoding, const std::string& text, std::string pattern,
                  TSearchOptions options)
        : fDice(dice), fPattern(std::move(pattern)), fOptions(options), fNaive(fPattern, options) {
        fStore.SetEncoding(encoding);
        fStore.SetText(text);
    }

    void Check(TTally& tally) {
        std::optional<TSearchPattern> pattern;
        try {
            pattern.emplace(fPattern, fOptions, fStore.Encoding());
        } catch (const ESearchPattern&) {
            EXPECT_TRUE(fNaive.Refused() || !IsUtf8(fPattern)) << "a pattern refused";
            return;
        }
        ASSERT_FALSE(fNaive.Refused()) << "a pattern PCRE2 refuses was taken";
        try {
            const TJoinedText joined(fStore);
            const std::vector<TNaiveGroups> all = fNaive.All(joined.Text());
            fExpected.clear();
            for (const TNaiveGroups& groups : all) fExpected.push_back(NaiveMatch(joined, groups));
            CheckWalk(*pattern);
            CheckCount(*pattern);
            for (int i = 0; i < 3; ++i) {
                CheckFind(*pattern, joined, TSearchDirection::Forward);
                CheckFind(*pattern, joined, TSearchDirection::Backward);
            }
            CheckReplaceAll(*pattern, joined, all);
            ++tally.Cases;
            tally.Matches += static_cast<int>(fExpected.size());
        } catch (const ENaiveUnsure&) {
            ++tally.Unjudged;
        } catch (const ESearchLimit&) {
            ++tally.Unjudged;
        }
    }

  private:
    std::size_t Budget() { return fDice.Between(1, 70000); }

    void CheckWalk(const TSearchPattern& pattern) {
        std::vector<TSearchMatch> sliced;
        TMatchWalk walk(fStore, pattern, {0, 0});
        for (;;) {
            std::size_t budget = Budget();
            const TMatchWalk::TStep step = walk.Next(budget);
            if (step == TMatchWalk::Done) break;
            if (step == TMatchWalk::Found) sliced.push_back(walk.Match());
        }
        ASSERT_EQ(sliced, fExpected) << "a walk from the top";
    }

    void CheckCount(const TSearchPattern& pattern) {
        const TBufferCoord mark = fDice.Percent(50) && !fExpected.empty()
                                      ? fDice.Pick(fExpected).Start
                                      : RandomPlace(fDice, fStore);
        TMatchCount count(fStore, pattern, mark);
        while (!count.Step(Budget())) {
        }
        int before = 0;
        bool atMark = false;
        for (const TSearchMatch& match : fExpected) {
            before += match.Start < mark;
            atMark = atMark || match.Start == mark;
        }
        EXPECT_EQ(count.Total(), static_cast<int>(fExpected.size())) << "the count";
        EXPECT_EQ(count.Before(), before) << "matches before " << mark;
        EXPECT_EQ(count.AtMark(), atMark) << "a match at " << mark;
    }

    void CheckFind(const TSearchPattern& pattern, const TJoinedText& joined,
                   TSearchDirection direction) {
        const TBufferCoord from = fDice.Percent(30) && !fExpected.empty()
                                      ? fDice.Pick(fExpected).Start
                                      : RandomPlace(fDice, fStore);
        const TNaiveFind expected = NaiveFind(joined, fNaive, fExpected, from, direction);
        TFindJob job(fStore, pattern, from, direction);
        while (!job.Step(Budget())) {
        }
        const char* way = direction == TSearchDirection::Forward ? "next" : "previous";
        EXPECT_EQ(job.Result(), expected.Found) << "find " << way << " from " << from;
        if (expected.Found) {
            EXPECT_EQ(job.Wrapped(), expected.Wrapped) << "find " << way << " from " << from;
        }
    }

    void CheckReplaceAll(const TSearchPattern& search, const TJoinedText& joined,
                         const std::vector<TNaiveGroups>& all) {
        const std::vector<TPiece> pieces =
            RandomReplacement(fDice, fOptions.Regex, search.GroupCount());
        const TReplacement replacement(Typed(fDice, pieces, fOptions.Regex), fOptions.Regex,
                                       search.GroupCount(), fStore.Encoding());
        TReplaceAllJob job(fStore, search, replacement);
        while (!job.Step(Budget())) {
        }
        ASSERT_EQ(job.Count(), static_cast<int>(all.size())) << "Replace all's count";
        if (all.empty()) return;
        // The document's bytes with every match replaced, made from the top.
        std::string expected;
        std::size_t copied = 0;
        for (const TNaiveGroups& groups : all) {
            const TSearchMatch match = NaiveMatch(joined, groups);
            const std::size_t start = joined.ByteOffsetOf(match.Start);
            expected += joined.Bytes().substr(copied, start - copied);
            for (const TPiece& piece : pieces) {
                if (piece.Group < 0) {
                    expected += EncodeUtf8(fStore.Encoding(), piece.Literal);
                } else if (const auto [first, last] = groups[piece.Group];
                           first != std::string::npos && last > first) {
                    expected += joined.BytesBetween(joined.PlaceOf(first), joined.PlaceOf(last));
                }
            }
            copied = joined.ByteOffsetOf(match.End);
        }
        expected += joined.Bytes().substr(copied);
        EXPECT_EQ(job.Spans().front().Start, fExpected.front().Start);
        EXPECT_EQ(job.Spans().back().End, fExpected.back().End);
        const std::vector<std::string> before = LinesOf(fStore);
        TEditBuffer buffer(fStore);
        buffer.ReplaceSpans(job.Spans());
        EXPECT_EQ(Printable(Joined(LinesOf(fStore))), Printable(expected)) << "Replace all";
        buffer.Undo();
        EXPECT_EQ(LinesOf(fStore), before) << "undoing Replace all";
    }

    TDice& fDice;
    TLineStore fStore;
    std::string fPattern;
    TSearchOptions fOptions;
    TNaiveSearch fNaive;
    std::vector<TSearchMatch> fExpected;
};

void RunDifferential(std::uint32_t seed, int cases, std::size_t smallest, std::size_t largest,
                     TTally& tally) {
    TDice dice(seed);
    for (int i = 0; i < cases; ++i) {
        const TTextEncoding encoding = dice.Pick(EveryEncoding);
        const bool anyBytes = dice.Percent(30);
        const std::string text =
            RandomText(dice, encoding, anyBytes, dice.Between(smallest, largest));
        const TSearchOptions options{dice.Percent(50), dice.Percent(30), dice.Percent(40)};
        TLineStore reading;
        reading.SetEncoding(encoding);
        reading.SetText(text);
        const std::string pattern = RandomPattern(dice, TJoinedText(reading).Text(), options);
        SCOPED_TRACE("case " + std::to_string(i) + " of seed " + std::to_string(seed) + " in " +
                     std::string(EncodingName(encoding)) + ": pattern \"" + Printable(pattern) +
                     "\", case " + (options.MatchCase ? "kept" : "folded") +
                     (options.WholeWords ? ", whole words" : "") +
                     (options.Regex ? ", regex" : ""));
        TDifferential(dice, encoding, text, pattern, options).Check(tally);
        if (testing::Test::HasFailure()) return;
    }
}

TEST(SearchDifferential, SmallDocumentsAgreeWithANaiveSearch) {
    TTally tally;
    RunDifferential(1, 1500, 0, 3000, tally);
    EXPECT_GT(tally.Matches, 10 * tally.Cases) << "the patterns rarely matched";
    EXPECT_LT(tally.Unjudged, tally.Cases / 4) << "the naive search could judge too few";
}

// Documents of several stretches a walk reads at once, with matches across
// their ends.
TEST(SearchDifferential, LargeDocumentsAgreeWithANaiveSearch) {
    TTally tally;
    RunDifferential(2, 12, 300 * 1024, 600 * 1024, tally);
    EXPECT_GT(tally.Matches, 10 * tally.Cases) << "the patterns rarely matched";
}

}  // namespace
