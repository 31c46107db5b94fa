#include <gtest/gtest.h>

#include <string>

#include "MatchCount.h"
#include "SearchPattern.h"

namespace {

struct StretchCase {
    const char* name;
    std::string pattern;
    TSearchOptions options;
    int matches;
};

// A document several times as long as the stretch a walk reads at once, so
// that some line break between two stretches falls inside a match.
constexpr int Lines = 6000;

TEST(MatchWalk, FindsEveryMatchAcrossTheStretchesItReads) {
    const StretchCase cases[] = {
        {"a literal, case folded", "AB", {}, Lines},
        {"whole words", "ab", {false, true, false}, Lines},
        {"a pasted line break, case folded", "B\r\nC", {}, Lines - 1},
        {"a line break, case kept", "b\nc", {true, false, false}, Lines - 1},
        {"a regular expression across lines", "b\\s+c", {false, false, true}, Lines - 1},
    };
    TLineStore store;
    for (int line = 0; line < Lines; ++line) store.Add("c" + std::string(100, 'x') + " ab");
    for (const StretchCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TSearchPattern pattern(c.pattern, c.options, TTextEncoding::Utf8);
        TMatchCount count(store, pattern, {0, 0});
        count.Run();
        EXPECT_EQ(count.Total(), c.matches);
    }
}

}  // namespace
