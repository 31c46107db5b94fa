/*
 * Runs walks, finds, counts and replacements over documents and compares what they give with
 * positions written out by hand or with a plain string replacement. A test fills a TLineStore,
 * compiles a TSearchPattern and hands both to a walk or a job. For a replacement the job only
 * gathers spans, and a TEditBuffer over the same store puts them in, so the store's text shows the
 * edit, its undo and its redo.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoordPrinter.h"
#include "EditBuffer.h"
#include "FindJob.h"
#include "MatchCount.h"
#include "MatchWalk.h"
#include "ReplaceAllJob.h"
#include "Replacement.h"
#include "SearchErrors.h"
#include "SearchPattern.h"
#include "StoreFixtures.h"

namespace {

// Every match a walk from the top finds, as "line:byte-line:byte".
std::string MatchesOf(const TLineStore& store, const TSearchPattern& pattern) {
    std::string found;
    TMatchWalk walk(store, pattern, {0, 0});
    while (walk.Next()) {
        const TSearchMatch& m = walk.Match();
        if (!found.empty()) found += ' ';
        found += std::to_string(m.Start.Line) + ":" + std::to_string(m.Start.Byte) + "-" +
                 std::to_string(m.End.Line) + ":" + std::to_string(m.End.Byte);
    }
    return found;
}

struct WalkCase {
    const char* name;
    std::vector<std::string> lines;
    std::string pattern;
    TSearchOptions options;
    std::string matches;
};

const TSearchOptions Plain{};
const TSearchOptions Cased{true, false, false};
const TSearchOptions Words{false, true, false};
const TSearchOptions Regex{false, false, true};
const TSearchOptions CasedRegex{true, false, true};

// Positions are bytes: "мир" takes 6, so the second word of "Мир мир МИР" starts at 7. In the
// whole-word row "мирный" covers 7 to 19 and "мир2" 20 to 27, neither a whole "мир", which leaves
// 28 to 34. A pasted \r\n must match the break between two stored lines, and x* finds nothing in
// "abc" because empty matches do not count.
const WalkCase WalkCases[] = {
    {"literal, case kept", {"abc Abc abc"}, "abc", Cased, "0:0-0:3 0:8-0:11"},
    {"literal, case folded", {"abc Abc ABC"}, "abc", Plain, "0:0-0:3 0:4-0:7 0:8-0:11"},
    {"Cyrillic folded", {"Мир мир МИР"}, "мир", Plain, "0:0-0:6 0:7-0:13 0:14-0:20"},
    {"matches do not overlap", {"aaaa"}, "aa", Cased, "0:0-0:2 0:2-0:4"},
    {"whole words of any script", {"мир мирный мир2 мир"}, "мир", Words, "0:0-0:6 0:28-0:34"},
    {"pasted line break crosses lines",
     {"ab", "cd", "ab", "c"},
     "b\r\nc",
     Plain,
     "0:1-1:1 2:1-3:1"},
    {"regex \\n crosses lines", {"<a", "href>"}, "<a\\s*\\nhref", Regex, "0:0-1:4"},
    {"regex anchors at each line", {"ab", "ab"}, "^a", Regex, "0:0-0:1 1:0-1:1"},
    {"regex never matches empty", {"abc"}, "x*", Regex, ""},
    {"regex in Unicode", {"Привет, мир!"}, "[а-я]+", CasedRegex, "0:2-0:12 0:14-0:20"},
    {"nothing in an empty document", {}, "a", Plain, ""},
    {"an empty pattern finds nothing", {"abc"}, "", Plain, ""},
};

TEST(MatchWalk, FindsWhatASearchOfTheWholeTextFinds) {
    for (const WalkCase& c : WalkCases) {
        SCOPED_TRACE(c.name);
        TLineStore store;
        Fill(store, c.lines);
        const TSearchPattern pattern(c.pattern, c.options, TTextEncoding::Utf8);
        EXPECT_EQ(MatchesOf(store, pattern), c.matches);
    }
}

TEST(FindJob, WrapsAroundTheEndOnce) {
    TLineStore store;
    Fill(store, {"one x", "two", "three x"});
    const TSearchPattern pattern("x", Plain, TTextEncoding::Utf8);
    TFindJob forward(store, pattern, {2, 7}, TSearchDirection::Forward);
    forward.Run();
    ASSERT_TRUE(forward.Result());
    EXPECT_EQ(forward.Result()->Start, (TBufferCoord{0, 4}));
    EXPECT_TRUE(forward.Wrapped());
    TFindJob backward(store, pattern, {2, 6}, TSearchDirection::Backward);
    backward.Run();
    ASSERT_TRUE(backward.Result());
    EXPECT_EQ(backward.Result()->Start, (TBufferCoord{0, 4}));
    EXPECT_FALSE(backward.Wrapped());
}

// The document's text, lines joined by '\n'.
std::string TextOf(const TLineStore& store) {
    std::string text;
    for (int i = 0; i < store.Count(); ++i) text += (i ? "\n" : "") + std::string(store.GetLine(i));
    return text;
}

std::string Replaced(const std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t done = 0;
    // The search goes on after the text just replaced, so matches do not overlap and what was put
    // in is not searched again: "aa" to "b" makes "aaaa" into "bb". An empty from must not be
    // given: it would be found at the same place for ever.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, done)) {
        out.append(text, done, at - done).append(to);
        done = at + from.size();
    }
    return out.append(text, done);
}

TEST(MatchWalk, AWalkFromALaterLineSeesTheTextBeforeIt) {
    TLineStore store;
    Fill(store, {"ax", "y", "y"});
    const TSearchPattern lookBack("(?<=x\\n)y", CasedRegex, TTextEncoding::Utf8);
    TMatchWalk walk(store, lookBack, {1, 0});
    ASSERT_TRUE(walk.Next());
    EXPECT_EQ(walk.Match().Start, (TBufferCoord{1, 0}));
    EXPECT_FALSE(walk.Next());
    // \A holds at the start of the document, not where the walk starts, so the y at {1, 0} is no
    // match.
    const TSearchPattern documentStart("\\Ay", CasedRegex, TTextEncoding::Utf8);
    EXPECT_FALSE(TMatchWalk(store, documentStart, {1, 0}).Next());
}

TEST(ReplaceAllJob, ReplacesEveryMatchWithItsGroups) {
    TLineStore store;
    Fill(store, {"a=1, b=2", "c=3"});
    const TSearchPattern pattern("(\\w)=(\\d)", Regex, TTextEncoding::Utf8);
    const TReplacement replacement("$2:${1}$$", true, pattern.GroupCount(), TTextEncoding::Utf8);
    TReplaceAllJob job(store, pattern, replacement);
    job.Run();
    EXPECT_EQ(job.Count(), 3);
    // Count() counts matches, while these three share one span, whose bytes carry along the ", "
    // and the line break between them.
    ASSERT_EQ(job.Spans().size(), 1u);
    EXPECT_EQ(job.Spans()[0].Start, (TBufferCoord{0, 0}));
    EXPECT_EQ(job.Spans()[0].End, (TBufferCoord{1, 3}));
    EXPECT_EQ(job.Spans()[0].Bytes, "1:a$, 2:b$\n3:c$");
}

struct ReplaceAllCase {
    const char* name;
    std::vector<std::string> lines;
    std::string pattern, replacement;
};

// Spans far apart, several spans on one long line, and matches that take
// line breaks away or bring them.
const ReplaceAllCase ReplaceAllCases[] = {
    {"matches at either end of a long document",
     [] {
         std::vector<std::string> lines(200, "filler");
         lines.front() = lines.back() = "x marks";
         return lines;
     }(),
     "x", "yy"},
    {"a line longer than a span",
     [] {
         std::string line;
         // This makes 3 MiB on one line, with a match every three bytes, each turned into text
         // with a line break of its own.
         for (int i = 0; i < (1 << 20); ++i) line += "ab ";
         return std::vector<std::string>{line, "ab"};
     }(),
     "ab", "<\n>"},
    {"line breaks taken away", {"a", "b", "a", "b", "c"}, "a\nb", "ab"},
};

TEST(ReplaceAllJob, OneStepGivesTheNaiveResultAndUndoGivesEveryByteBack) {
    for (const ReplaceAllCase& c : ReplaceAllCases) {
        SCOPED_TRACE(c.name);
        TLineStore store;
        Fill(store, c.lines);
        TEditBuffer buffer(store);
        const std::string before = TextOf(store);
        const TSearchPattern pattern(c.pattern, Cased, TTextEncoding::Utf8);
        const TReplacement replacement(c.replacement, false, 0, TTextEncoding::Utf8);
        TReplaceAllJob job(store, pattern, replacement);
        job.Run();
        buffer.ReplaceSpans(job.Spans());
        const std::string after = Replaced(before, c.pattern, c.replacement);
        EXPECT_EQ(TextOf(store), after);
        // However many spans went in, they make one undo step, so a single Undo() must bring back
        // the whole text.
        EXPECT_EQ(buffer.UndoHistory().UndoCount(), 1);
        buffer.Undo();
        EXPECT_EQ(TextOf(store), before);
        buffer.Redo();
        EXPECT_EQ(TextOf(store), after);
    }
}

TEST(SearchPattern, ABadExpressionSaysWhere) {
    try {
        TSearchPattern("ab(c", Regex, TTextEncoding::Utf8);
        FAIL();
    } catch (const ESearchPattern& e) {
        EXPECT_EQ(e.Position, 5);
        EXPECT_STREQ(e.what(), "Ошибка в регулярном выражении, позиция 5: не закрыта скобка «(»");
    }
}

TEST(SearchPattern, RunawayMatchingStops) {
    TLineStore store;
    store.Add(std::string(100000, 'a') + "b");
    const TSearchPattern pattern("(a+)+$", Regex, TTextEncoding::Utf8);
    // The limit is met while Run() matches, so making the pattern and the job stays outside the
    // expectation.
    TMatchCount count(store, pattern, {0, 0});
    EXPECT_THROW(count.Run(), ESearchLimit);
}

}  // namespace
