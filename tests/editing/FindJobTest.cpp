/*
 * Checks a search for the match nearest to a place, and a count of the matches around a mark, over
 * stores of lines built in the tests. Tables of small documents fix the rules at the edges and run
 * their jobs in one go. Larger documents are worked through by calling Step with a small budget
 * until it returns true, and the outcome is held against a whole run or against numbers that
 * follow from how the lines were made.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "FindJob.h"
#include "MatchCount.h"
#include "SearchFixtures.h"
#include "StoreFixtures.h"

namespace {

constexpr TSearchDirection Forward = TSearchDirection::Forward;
constexpr TSearchDirection Backward = TSearchDirection::Backward;

struct FindCase {
    const char* name;
    std::vector<std::string> lines;
    std::string pattern;
    TSearchOptions options;
    TBufferCoord from;
    TSearchDirection direction;
    // Where the match found starts, nothing when none is.
    std::optional<TBufferCoord> found;
    // True when the search had to pass an end of the document to reach the match; compared only in
    // rows that expect a match.
    bool wrapped = false;
};

// The x stands at byte 4 of the first two lines and at byte 6 of the third, which gives the places
// expected below.
const std::vector<std::string> ThreeX{"one x", "two x", "three x"};

// Forward takes a match that starts at the place, backward one that starts before it: from {1, 4},
// where an x stands, forward gives {1, 4} and backward {0, 4}. The start alone decides, so
// backward from {1, 0} finds "b\nc" at {0, 1} although it ends at {1, 1}. After wrapping, the
// place itself is in reach again: in "ab x", backward from {0, 3} gives {0, 3}. The lookbehind and
// \A rows need the text before the place to be seen as context.
const FindCase FindCases[] = {
    {"next after the place", ThreeX, "x", Plain, {1, 0}, Forward, TBufferCoord{1, 4}},
    {"next starts at the place", ThreeX, "x", Plain, {1, 4}, Forward, TBufferCoord{1, 4}},
    {"next inside a word", {"abcabc"}, "abc", Cased, {0, 1}, Forward, TBufferCoord{0, 3}},
    {"next around the end", ThreeX, "x", Plain, {2, 7}, Forward, TBufferCoord{0, 4}, true},
    {"next from past the last line", ThreeX, "x", Plain, {3, 0}, Forward, TBufferCoord{0, 4}, true},
    {"next from past a line's end", ThreeX, "x", Plain, {0, 40}, Forward, TBufferCoord{1, 4}},
    {"previous before the place", ThreeX, "x", Plain, {2, 6}, Backward, TBufferCoord{1, 4}},
    {"previous skips a match at the place",
     ThreeX,
     "x",
     Plain,
     {1, 4},
     Backward,
     TBufferCoord{0, 4}},
    {"previous just after a match", ThreeX, "x", Plain, {1, 5}, Backward, TBufferCoord{1, 4}},
    {"previous around the start", ThreeX, "x", Plain, {0, 3}, Backward, TBufferCoord{2, 6}, true},
    {"previous finds the last of a line",
     {"x x x"},
     "x",
     Plain,
     {0, 5},
     Backward,
     TBufferCoord{0, 4}},
    {"previous, the only match at the place",
     {"ab x"},
     "x",
     Plain,
     {0, 3},
     Backward,
     TBufferCoord{0, 3},
     true},
    {"next, the only match just before the place",
     {"ab x"},
     "x",
     Plain,
     {0, 4},
     Forward,
     TBufferCoord{0, 3},
     true},
    {"previous across lines", {"a", "b", "c"}, "a\nb", Cased, {2, 0}, Backward, TBufferCoord{0, 0}},
    {"previous of a match that runs past the place",
     {"ab", "cd"},
     "b\nc",
     Cased,
     {1, 0},
     Backward,
     TBufferCoord{0, 1}},
    {"previous, matches from the top chained over lines",
     {"b", "b", "b", "b"},
     "b\nb",
     Cased,
     {3, 1},
     Backward,
     TBufferCoord{2, 0}},
    {"regex next", {"a1 b22 c333"}, "\\d{2,}", Regex, {0, 5}, Forward, TBufferCoord{0, 8}},
    {"regex previous", {"a1 b22 c333"}, "\\d{2,}", Regex, {0, 8}, Backward, TBufferCoord{0, 4}},
    {"regex next in lines after the place",
     {"a", "b", "a"},
     "^a",
     Regex,
     {0, 1},
     Forward,
     TBufferCoord{2, 0}},
    {"a lookbehind reads the line before the place",
     {"a", "b"},
     "(?<=a\\n)b",
     Regex,
     {1, 0},
     Forward,
     TBufferCoord{1, 0}},
    {"\\A is the document's start, not the place's line",
     {"b", "b"},
     "\\Ab",
     Regex,
     {1, 0},
     Forward,
     TBufferCoord{0, 0},
     true},
    {"none in the document", ThreeX, "y", Plain, {1, 0}, Forward, std::nullopt, true},
    {"none in the document, backward", ThreeX, "y", Plain, {1, 0}, Backward, std::nullopt, true},
    {"an empty document", {}, "x", Plain, {0, 0}, Forward, std::nullopt, true},
    {"an empty document, backward", {}, "x", Plain, {0, 0}, Backward, std::nullopt, true},
};

TEST(FindJob, FindsTheNearestMatchAndWrapsAroundOnce) {
    for (const FindCase& c : FindCases) {
        SCOPED_TRACE(c.name);
        TLineStore store;
        Fill(store, c.lines);
        const TSearchPattern pattern(c.pattern, c.options, TTextEncoding::Utf8);
        TFindJob job(store, pattern, c.from, c.direction);
        job.Run();
        ASSERT_TRUE(job.Done());
        // Reduces the match to its start, so that a search without a result equals the nullopt of
        // a row that expects none.
        EXPECT_EQ(job.Result() ? std::optional(job.Result()->Start) : std::nullopt, c.found);
        if (c.found) {
            EXPECT_EQ(job.Wrapped(), c.wrapped);
        }
    }
}

// A document of many lines with a match on its first line alone: a search
// back from the end goes through every line.
TEST(FindJob, GoesBackThroughALongDocument) {
    TLineStore store;
    store.Add("needle");
    for (int i = 0; i < 100000; ++i) store.Add("hay hay hay");
    const TSearchPattern pattern("needle", Plain, TTextEncoding::Utf8);
    TFindJob job(store, pattern, {store.Count() - 1, 5}, Backward);
    job.Run();
    ASSERT_TRUE(job.Result());
    EXPECT_EQ(*job.Result(), (TSearchMatch{{0, 0}, {0, 6}}));
    EXPECT_FALSE(job.Wrapped());
}

// Sliced as the find bar runs them between events: the same answer as a
// run in one go, and progress that only grows, from 0 to 1. The document
// passes the stretch a walk reads at once several times over.
TEST(FindJob, ASlicedSearchFindsWhatOneRunFinds) {
    TLineStore store;
    for (int i = 0; i < 60000; ++i) store.Add("line " + std::to_string(i) + " of the text");
    // The only needle lies between the two starting lines, 1000 and 45000, so each direction meets
    // it once straight ahead and once only after wrapping.
    store.SetLine(30000, "a needle here");
    for (const TSearchOptions options : {Cased, Plain, Regex}) {
        const TSearchPattern pattern("needle", options, TTextEncoding::Utf8);
        for (const TSearchDirection direction : {Forward, Backward}) {
            for (const TBufferCoord from : {TBufferCoord{1000, 0}, TBufferCoord{45000, 3}}) {
                SCOPED_TRACE(std::to_string(from.Line) + (direction == Forward ? " on" : " back"));
                TFindJob whole(store, pattern, from, direction);
                whole.Run();
                TFindJob sliced(store, pattern, from, direction);
                int steps = 0;
                double progress = sliced.Progress();
                EXPECT_GE(progress, 0.0);
                while (!sliced.Step(4096)) {
                    ++steps;
                    EXPECT_GE(sliced.Progress(), progress);
                    progress = sliced.Progress();
                    EXPECT_LE(progress, 1.0);
                }
                EXPECT_GE(steps, 2) << "a small budget pauses the search";
                EXPECT_EQ(sliced.Progress(), 1.0);
                EXPECT_EQ(sliced.Result(), whole.Result());
                EXPECT_EQ(sliced.Wrapped(), whole.Wrapped());
                // Two searches that both found nothing would agree as well, so the place is
                // checked on its own.
                ASSERT_TRUE(sliced.Result());
                EXPECT_EQ(sliced.Result()->Start, (TBufferCoord{30000, 2}));
            }
        }
    }
}

// A match counts as before the mark when it starts before it, and atMark tells whether one starts
// exactly there.
struct CountCase {
    const char* name;
    std::vector<std::string> lines;
    std::string pattern;
    TSearchOptions options;
    TBufferCoord mark;
    int total;
    int before;
    bool atMark;
};

// In "xx xx" with the mark at {0, 1}, the first match started at byte 0 and counts as before,
// though the mark lies inside it. In "aaa" the walk takes bytes 0 and 1 as its match, so none can
// start at byte 1: one match in all, and none at that mark.
const CountCase CountCases[] = {
    {"mark before every match", {"x x", "x"}, "x", Plain, {0, 0}, 3, 0, true},
    {"mark on the second", {"x x", "x"}, "x", Plain, {0, 2}, 3, 1, true},
    {"mark inside a match", {"xx xx"}, "xx", Plain, {0, 1}, 2, 1, false},
    {"mark past every match", {"x x", "x"}, "x", Plain, {1, 1}, 3, 3, false},
    {"mark past the last line", {"x x", "x"}, "x", Plain, {2, 0}, 3, 3, false},
    {"matches over lines", {"a", "a", "a"}, "a\na", Cased, {1, 0}, 1, 1, false},
    {"counted as a walk from the top finds them", {"aaa"}, "aa", Cased, {0, 1}, 1, 1, false},
    {"none", {"abc"}, "x", Plain, {0, 0}, 0, 0, false},
    {"an empty document", {}, "x", Plain, {0, 0}, 0, 0, false},
};

TEST(MatchCount, CountsFromTheTopAndTellsTheMatchAtTheMark) {
    for (const CountCase& c : CountCases) {
        SCOPED_TRACE(c.name);
        TLineStore store;
        Fill(store, c.lines);
        const TSearchPattern pattern(c.pattern, c.options, TTextEncoding::Utf8);
        TMatchCount count(store, pattern, c.mark);
        count.Run();
        EXPECT_EQ(count.Total(), c.total);
        EXPECT_EQ(count.Before(), c.before);
        EXPECT_EQ(count.AtMark(), c.atMark);
    }
}

TEST(MatchCount, ASlicedCountCountsWhatOneRunCounts) {
    TLineStore store;
    for (int i = 0; i < 300000; ++i) store.Add(i % 7 == 0 ? "<td>x</td>" : "<p>");
    const TSearchPattern pattern("<TD>", Plain, TTextEncoding::Utf8);
    TMatchCount count(store, pattern, {210000, 0});
    int steps = 0;
    double progress = 0;
    while (!count.Step(4096)) {
        ++steps;
        EXPECT_GE(count.Progress(), progress);
        progress = count.Progress();
    }
    EXPECT_GE(steps, 2);
    EXPECT_EQ(count.Total(), 42858);
    EXPECT_EQ(count.Before(), 30000);
    EXPECT_TRUE(count.AtMark());
}

}  // namespace
