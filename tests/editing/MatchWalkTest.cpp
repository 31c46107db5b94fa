/*
 * Checks a walk that yields the matches of a pattern one after another through the lines of a
 * store. A test fills a store in some encoding, builds the pattern for that same encoding and
 * calls Next until it returns false, directly or through WalkAll, reading the current match or its
 * groups in between. Small documents show the matches as brackets in the text. Large ones, built
 * to exceed what the walk reads at once or to put everything on one line, compare places by line
 * and byte.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MatchWalk.h"
#include "SearchFixtures.h"
#include "SearchPattern.h"
#include "StoreFixtures.h"

using namespace std::string_literals;

namespace {

// Apart from the rows with stray bytes, lines, pattern and expected text are given in UTF-8
// whatever the encoding, so that one row serves several kinds of document.
struct WalkCase {
    const char* name;
    std::vector<std::string> lines;
    std::string pattern;
    TSearchOptions options;
    // The text with every match in brackets.
    std::string marked;
    // Each encoding the text is written in, one store each.
    const std::vector<TTextEncoding>& encodings = EveryEncoding;
};

// The word test looks at the characters just outside a match: (a) alone counts and b(a)c does not,
// the reverse of what \b gives around a parenthesis. Letters, digits and combining marks continue
// a word, an underscore does not. With a|ab on "ab", the a fails that test because of the b after
// it, and ab is taken. The s suffix keeps what follows a NUL in a literal; the literals after \xFF
// and \xC3 are split because abc would be read as more hex digits.
const WalkCase WalkCases[] = {
    {"literal, case kept", {"abc Abc abc"}, "abc", Cased, "[abc] Abc [abc]"},
    {"literal, case folded", {"abc Abc ABC"}, "aBc", Plain, "[abc] [Abc] [ABC]"},
    {"Cyrillic folded",
     {"Мир мир МИР мИр"},
     "МИР",
     Plain,
     "[Мир] [мир] [МИР] [мИр]",
     CyrillicEncodings},
    {"Ё folds though it lies apart from А to Я",
     {"Ёлка ёлка ЁЛКА"},
     "ёЛКА",
     Plain,
     "[Ёлка] [ёлка] [ЁЛКА]",
     CyrillicEncodings},
    {"Cyrillic case kept", {"Мир мир"}, "мир", Cased, "Мир [мир]", CyrillicEncodings},
    {"Latin-1 folded",
     {"Élan élan ÉLAN Œuvre œuvre"},
     "éLAN",
     Plain,
     "[Élan] [élan] [ÉLAN] Œuvre œuvre",
     LatinEncodings},
    {"letters of Windows-1252 beyond Latin-1 fold",
     {"ŒUVRE œuvre Ÿ ÿ"},
     "œuvre",
     Plain,
     "[ŒUVRE] [œuvre] Ÿ ÿ",
     LatinEncodings},
    {"ÿ folds to Ÿ", {"Ÿ ÿ"}, "ÿ", Plain, "[Ÿ] [ÿ]", LatinEncodings},
    {"matches do not overlap", {"aaaa aaa"}, "aa", Cased, "[aa][aa] [aa]a"},
    {"folded matches do not overlap", {"AaA"}, "aa", Plain, "[Aa]A"},
    {"a match starts where the one before ended", {"abab", "abab"}, "bab", Cased, "a[bab]\na[bab]"},
    {"signs of a plain pattern are plain",
     {"a.c abc a+c (x) $5 a\\b ^|"},
     "a.c",
     Plain,
     "[a.c] abc a+c (x) $5 a\\b ^|"},
    {"brackets, dollars and backslashes are plain",
     {"a.c abc a+c (x) $5 a\\b ^|"},
     "(x) $5 a\\b ^|",
     Plain,
     "a.c abc a+c [(x) $5 a\\b ^|]"},
    {"whole words of any script",
     {"мир мирный мир2 мир_ премир мир"},
     "мир",
     Words,
     "[мир] мирный мир2 [мир]_ премир [мир]",
     CyrillicEncodings},
    {"whole words, case kept",
     {"мир Мир мирный"},
     "мир",
     CasedWords,
     "[мир] Мир мирный",
     CyrillicEncodings},
    {"a digit of another script is part of a word",
     {"x\u0663 x"},
     "x",
     Words,
     "x\u0663 [x]",
     Utf8Only},
    {"a combining mark is part of a word",
     {"cafe\u0301 cafe"},
     "cafe",
     Words,
     "cafe\u0301 [cafe]",
     Utf8Only},
    {"a pattern whose edges are no letters", {"(a) b(a)c (a)"}, "(a)", Words, "[(a)] b(a)c [(a)]"},
    {"whole words of a regular expression",
     {"cat catalog cat"},
     "ca\\w",
     WordsRegex,
     "[cat] catalog [cat]"},
    {"the word test takes the whole alternation", {"ab a"}, "a|ab", WordsRegex, "[ab] [a]"},
    {"pasted CR LF crosses lines", {"ab", "cd", "ab", "c"}, "b\r\nc", Plain, "a[b\nc]d\na[b\nc]"},
    {"pasted CR crosses lines", {"ab", "cd"}, "b\rc", Cased, "a[b\nc]d"},
    {"a line break in a single-byte document",
     {"мир", "Мир"},
     "р\nМ",
     Cased,
     "ми[р\nМ]ир",
     CyrillicEncodings},
    {"a match may end after a line break", {"ab", "cd"}, "b\n", Cased, "a[b\n]cd"},
    {"a line break alone", {"a", "", "b"}, "\n", Cased, "a[\n][\n]b"},
    {"regex \\n crosses lines", {"<a", "href>"}, "<a\\s*\\nhref", Regex, "[<a\nhref]>"},
    {"regex runs over many lines",
     {"<p>", "a", "b", "</p>"},
     "<p>[^/]*</",
     Regex,
     "[<p>\na\nb\n</]p>"},
    {"regex ^ and $ at each line", {"ab", "ab"}, "^a|b$", Regex, "[a][b]\n[a][b]"},
    {"regex dot stays on its line", {"ab", "cd"}, "b.c", Regex, "ab\ncd"},
    {"regex never matches empty", {"abc"}, "x*|^|$|\\b", Regex, "abc"},
    {"regex in Unicode",
     {"Привет, мир!"},
     "[а-я]+",
     CasedRegex,
     "П[ривет], [мир]!",
     CyrillicEncodings},
    {"regex folded in Unicode",
     {"Привет, мир!"},
     "[а-я]+",
     Regex,
     "[Привет], [мир]!",
     CyrillicEncodings},
    {"regex \\w in Unicode", {"мир2 x_y"}, "\\w+", Regex, "[мир2] [x_y]", CyrillicEncodings},
    {"NUL is a character like any", {"a\0b A\0B"s}, "a\0b"s, Plain, "[a\0b] [A\0B]"s},
    {"NUL, case kept", {"a\0b A\0B"s}, "a\0b"s, Cased, "[a\0b] A\0B"s},
    {"stray bytes around a folded match",
     {"\xFF"
      "abc\xC3 \xE2\x82"},
     "ABC",
     Plain,
     "\xFF[abc]\xC3 \xE2\x82",
     Utf8Only},
    {"a stray byte is no letter",
     {"\xC3"
      "abc\xA9"},
     "abc",
     Words,
     "\xC3[abc]\xA9",
     Utf8Only},
    {"nothing in an empty document", {}, "a", Plain, ""},
    {"nothing on empty lines", {"", ""}, "^$", Regex, "\n"},
    {"an empty pattern finds nothing", {"abc"}, "", Plain, "abc"},
};

TEST(MatchWalk, FindsWhatASearchOfTheWholeTextFinds) {
    for (const WalkCase& c : WalkCases) {
        for (const TTextEncoding encoding : c.encodings) {
            SCOPED_TRACE(std::string(c.name) + " in " + std::string(EncodingName(encoding)));
            TLineStore store;
            FillEncoded(store, encoding, c.lines);
            const TSearchPattern pattern(c.pattern, c.options, encoding);
            // Neighbouring matches show as [aa][aa], so a lost match or a wrong end changes the
            // text compared.
            EXPECT_EQ(Marked(store, WalkAll(store, pattern)), c.marked);
        }
    }
}

// Of the three matches, the one at {0, 0} starts before the place and the one at {1, 0} starts at
// the limit, which is excluded, so only {0, 3} is left.
TEST(MatchWalk, StopsBeforeUntil) {
    TLineStore store;
    Fill(store, {"ab ab", "ab"});
    for (const TSearchOptions options : {Cased, Regex}) {
        const TSearchPattern pattern("ab", options, TTextEncoding::Utf8);
        std::vector<TSearchMatch> matches;
        TMatchWalk walk(store, pattern, {0, 1}, {1, 0});
        while (walk.Next()) matches.push_back(walk.Match());
        EXPECT_EQ(Marked(store, matches), "ab [ab]\nab") << "from a place, before until";
    }
}

// Groups come back in the bytes of the KOI8-R document though the pattern is written in UTF-8, so
// the expected texts are encoded too.
TEST(MatchWalk, GroupBytesAreTheDocumentsOwnBytes) {
    TLineStore store;
    FillEncoded(store, TTextEncoding::Koi8R, {"ключ=мир", "x"});
    const TSearchPattern pattern("(\\w+)=(\\w+)(\\n)|(нет)", Regex, TTextEncoding::Koi8R);
    TMatchWalk walk(store, pattern, {0, 0});
    ASSERT_TRUE(walk.Next());
    EXPECT_EQ(walk.GroupBytes(0), EncodeUtf8(TTextEncoding::Koi8R, "ключ=мир\n"));
    EXPECT_EQ(walk.GroupBytes(2), EncodeUtf8(TTextEncoding::Koi8R, "мир"));
    // The lines were given without their break, yet a group that matches it holds a newline.
    EXPECT_EQ(walk.GroupBytes(3), "\n");
    EXPECT_EQ(walk.GroupBytes(4), "") << "a group that took no part";
    EXPECT_EQ(walk.GroupBytes(5), "") << "a group the pattern lacks";
}

// Lines that together pass the stretch a walk reads at once, with a match
// across every line break: wherever the walk's stretches end, one of them
// ends inside a match.
TEST(MatchWalk, AMatchAcrossTheEndOfAStretchIsFoundWhole) {
    // A line is 1002 bytes with a q at byte 0 and at byte 1001, so the first break is matched from
    // {0, 1001} to {1, 1}, and 1200 lines have 1199 such breaks.
    std::vector<std::string> lines(1200, "q" + std::string(1000, 'x') + "q");
    // In the last case x{900} must end right before the q at byte 1001, so the match starts at
    // 1001 - 900 = 101. Its x+ then takes the x's of the next line up to byte 1001, leaving none
    // there to start another match: matches begin on every second line, 600 in all.
    const struct {
        const char* name;
        std::string pattern;
        TSearchOptions options;
        TTextEncoding encoding;
        std::size_t count;
        TSearchMatch first;
        // How many lines on each next match lies.
        int stride;
    } cases[] = {
        {"literal", "q\nq", Cased, TTextEncoding::Utf8, 1199, {{0, 1001}, {1, 1}}, 1},
        {"folded literal", "Q\nQ", Plain, TTextEncoding::Utf8, 1199, {{0, 1001}, {1, 1}}, 1},
        {"regex", "q\\nq", Regex, TTextEncoding::Utf8, 1199, {{0, 1001}, {1, 1}}, 1},
        {"single-byte", "q\nq", Cased, TTextEncoding::Windows1251, 1199, {{0, 1001}, {1, 1}}, 1},
        {"regex that runs on",
         "x{900}q\\nqx+",
         Regex,
         TTextEncoding::Utf8,
         600,
         {{0, 101}, {1, 1001}},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TLineStore store;
        FillEncoded(store, c.encoding, lines);
        const TSearchPattern pattern(c.pattern, c.options, c.encoding);
        const std::vector<TSearchMatch> matches = WalkAll(store, pattern);
        ASSERT_EQ(matches.size(), c.count);
        for (std::size_t i = 0; i < matches.size(); ++i) {
            // With a stride of 2, the match at index 3 is expected from {6, 101} to {7, 1001}.
            const int shift = static_cast<int>(i) * c.stride;
            const TSearchMatch expected{{c.first.Start.Line + shift, c.first.Start.Byte},
                                        {c.first.End.Line + shift, c.first.End.Byte}};
            ASSERT_EQ(matches[i], expected) << "match " << i;
        }
    }
}

// A line as long as a file may hold in one: the walk reads it whole.
TEST(MatchWalk, FindsBothEndsOfASixteenMebibyteLine) {
    constexpr int Length = 16 * 1024 * 1024;
    // The words case is filled with spaces, because a needle joined to an x is no whole word.
    const struct {
        const char* name;
        TTextEncoding encoding;
        std::string end;
        std::string filler;
        std::string pattern;
        TSearchOptions options;
    } cases[] = {
        {"bytes", TTextEncoding::Utf8, "needle", "x", "needle", Cased},
        {"folded", TTextEncoding::Utf8, "needle", "x", "NEEDLE", Plain},
        {"regex", TTextEncoding::Utf8, "needle", "x", "n[e]+dle", Regex},
        {"words", TTextEncoding::Utf8, "needle", " ", "needle", Words},
        {"Cyrillic in UTF-8", TTextEncoding::Utf8, "игла", "ж", "ИГЛА", Plain},
        {"Windows-1251", TTextEncoding::Windows1251, "игла", "ж", "ИГЛА", Plain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sizes are taken after encoding, as matches are compared by byte: игла has 8 bytes in
        // UTF-8 and 4 in Windows-1251.
        const std::string end = EncodeUtf8(c.encoding, c.end);
        const std::string filler = EncodeUtf8(c.encoding, c.filler);
        std::string line = end;
        while (line.size() + end.size() < Length) line += filler;
        // The filler stops where the closing word just fits. In these cases it comes out even, so
        // the line has exactly 16777216 bytes and the second needle starts at 16777210.
        line += end;
        TLineStore store;
        store.SetEncoding(c.encoding);
        store.Add(line);
        const TSearchPattern pattern(c.pattern, c.options, c.encoding);
        const int size = static_cast<int>(line.size());
        const int endSize = static_cast<int>(end.size());
        const std::vector<TSearchMatch> expected{{{0, 0}, {0, endSize}},
                                                 {{0, size - endSize}, {0, size}}};
        // The whole list is compared, so a match reported inside the filler fails just as a lost
        // one does.
        EXPECT_EQ(WalkAll(store, pattern), expected);
    }
}

}  // namespace
