/*
 * Checks IsZeroWidth and IsWide twice over: against hand-picked code points whose answers are
 * written out here, and against the range tables ZeroWidthRanges and WideRanges. The samples catch
 * a wrong table, which a test that only reads the tables back would not. The table tests then
 * check the order that the search relies on, and the answers at both ends of each range and just
 * outside them.
 */
#include <gtest/gtest.h>

#include <span>

#include "CharWidth.h"
#include "CharWidthTables.h"

namespace {

// The two answers expected for one code point. No row sets both flags: a mark that joins the
// character before it is expected to be zero width and not wide.
struct WidthCase {
    const char* name;
    char32_t code;
    bool zeroWidth;
    bool wide;
};

const WidthCase WidthCases[] = {
    {"ASCII letter", U'a', false, false},
    {"Cyrillic letter", U'\u0416', false, false},
    {"combining acute accent, Mn", U'\u0301', true, false},
    {"combining enclosing circle, Me", U'\u20DD', true, false},
    {"zero width space, Cf", U'\u200B', true, false},
    {"right-to-left mark", U'\u200F', true, false},
    {"word joiner", U'\u2060', true, false},
    {"invisible plus", U'\u2064', true, false},
    {"byte order mark", U'\uFEFF', true, false},
    {"variation selector 16", U'\uFE0F', true, false},
    {"variation selector 17", U'\U000E0100', true, false},
    {"variation selector 256", U'\U000E01EF', true, false},
    {"default ignorable not yet assigned", U'\u2065', true, false},
    {"Hangul vowel jamo joins its syllable", U'\u1161', true, false},
    {"soft hyphen shows as a hyphen", U'\u00AD', false, false},
    {"Arabic number sign is drawn over the digits", U'\u0600', false, false},
    {"spacing combining mark takes its cell", U'\u093E', false, false},
    {"CJK ideograph", U'\u4E2D', false, true},
    {"hiragana", U'\u3042', false, true},
    {"Hangul syllable", U'\uAC00', false, true},
    {"Hangul leading consonant jamo", U'\u1100', false, true},
    {"fullwidth Latin capital A", U'\uFF21', false, true},
    {"ideographic space", U'\u3000', false, true},
    {"emoji", U'\U0001F600', false, true},
    {"unassigned in plane 2 defaults to wide", U'\U0002FFFD', false, true},
    {"halfwidth katakana is narrow", U'\uFF76', false, false},
    {"kana voicing mark is wide by East Asian Width yet joins", U'\u3099', true, false},
    {"last code point", U'\U0010FFFF', false, false},
};

TEST(CharWidth, TellsZeroWidthAndWideCodePoints) {
    for (const WidthCase& c : WidthCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsZeroWidth(c.code), c.zeroWidth);
        EXPECT_EQ(IsWide(c.code), c.wide);
    }
}

// The binary search finds a code point only in ranges sorted apart.
void ExpectSortedApart(std::span<const TCodeRange> ranges) {
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        // Equal ends are allowed, as a range may hold a single code point.
        EXPECT_LE(ranges[i].First, ranges[i].Last) << "range " << i;
        if (i > 0) {
            // Comparing with Last + 1 makes ranges that merely touch fail too: after a range that
            // ends at 0x10, the next may start at 0x12 but not at 0x11.
            EXPECT_GT(ranges[i].First, ranges[i - 1].Last + 1) << "range " << i;
        }
    }
}

TEST(CharWidth, TablesAreSortedRangesThatNeitherTouchNorOverlap) {
    ExpectSortedApart(ZeroWidthRanges);
    ExpectSortedApart(WideRanges);
}

TEST(CharWidth, EveryRangeEdgeIsFound) {
    for (const TCodeRange& range : ZeroWidthRanges) {
        SCOPED_TRACE(static_cast<unsigned>(range.First));
        EXPECT_TRUE(IsZeroWidth(range.First) && IsZeroWidth(range.Last));
        // The code points just outside can be expected to miss only because no two ranges of a
        // table touch, which the test above checks.
        EXPECT_FALSE(IsZeroWidth(range.First - 1) || IsZeroWidth(range.Last + 1));
    }
    for (const TCodeRange& range : WideRanges) {
        SCOPED_TRACE(static_cast<unsigned>(range.First));
        EXPECT_TRUE(IsWide(range.First) && IsWide(range.Last));
        EXPECT_FALSE(IsWide(range.First - 1) || IsWide(range.Last + 1));
    }
}

}  // namespace
