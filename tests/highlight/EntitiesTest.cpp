/*
 * Checks the entity table and the lookup in it, first the form of the entries, then FindEntity on
 * each entry and on near misses, and last the tokens the highlighter makes of them. The lookup
 * ignores letter case and gives the index of the first entry that matches, so the order of the
 * table is part of what is tested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "Entities.h"
#include "TokenWalk.h"

namespace {

bool SameLetters(std::string_view a, std::string_view b) {
    // Ranges of different lengths compare unequal. The casts keep bytes above 0x7F from reaching
    // tolower as negative values, which is undefined.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// The first entry a document's text of entry finds: itself, or an earlier
// entry that differs only in letter case.
int FirstMatchOf(int entry) {
    // Needs no bound, as the entry matches itself at the latest.
    for (int i = 0;; ++i)
        if (SameLetters(EntityTable[i], EntityTable[entry])) return i;
}

TEST(EntityTable, EveryEntryIsAnEntityWrittenInFull) {
    for (std::string_view entry : EntityTable) {
        SCOPED_TRACE(entry);
        ASSERT_GE(entry.size(), 3u);
        EXPECT_EQ(entry.front(), '&');
        EXPECT_EQ(entry.back(), ';');
        // The first "&" or ";" after the opening one is the last character, so neither occurs
        // inside an entry.
        EXPECT_EQ(entry.find_first_of("&;", 1), entry.size() - 1);
    }
}

// Small letters whose entity differs from a capital's only in case are found
// as the capital, which comes first; each of these is 31 entries after it.
TEST(FindEntity, FindsEveryEntryAsTheFirstThatMatchesFollowedByAnything) {
    int foundAsAnother = 0;
    for (int i = 0; i < EntityCount; ++i) {
        const std::string entry(EntityTable[i]);
        SCOPED_TRACE(entry);
        const int first = FirstMatchOf(i);
        if (first != i) {
            ++foundAsAnother;
            // For example, the entry at 55 is found as the one at 24.
            EXPECT_EQ(first, i - 31);
        }
        for (const char* tail : {"", "b", ";", "&amp;"}) {
            const TExactLine line(entry + tail);
            EXPECT_EQ(FindEntity(line.Text()), first);
        }
    }
    EXPECT_EQ(foundAsAnother, 30) << "the small letters of Latin-1 but the y with diaeresis";
}

TEST(FindEntity, EveryEntryIsOneEntityTokenOfItsLength) {
    THTMLHighlighter highlighter(nullptr);
    for (std::string_view entry : EntityTable) {
        SCOPED_TRACE(entry);
        const std::string line = "x" + std::string(entry) + "y";
        const std::vector<TToken> expected = {
            {TextToken, "x"}, {EntityToken, std::string(entry)}, {TextToken, "y"}};
        EXPECT_EQ(LexLine(highlighter, TextRange, line).Tokens, expected);
    }
}

struct EntityCase {
    const char* text;
    int index;
};

// The indexes are places in the table and change with its order. 0x1B differs from ";" (0x3B) only
// in bit 0x20, the bit that separates small letters from capitals, and 0xC1 is "A" (0x41) with the
// top bit set, so folding case too broadly would match these.
const EntityCase EntityCases[] = {
    {"&AMP;", 0},          {"&Amp;", 0},           {"&NBSP;", 5},        {"&eth;", 24},
    {"&ldots;", 107},      {"&divide;", 98},       {"&#9;", 100},        {"&#127;", 101},
    {"&#215;", 150},       {"&amp", NoEntity},     {"&foo;", NoEntity},  {"&#90;", NoEntity},
    {"&#133;", NoEntity},  {"&#160;", NoEntity},   {"&#xA0;", NoEntity}, {"&hellip;", NoEntity},
    {"&", NoEntity},       {"&am", NoEntity},      {"& amp;", NoEntity}, {"&amp\x1B", NoEntity},
    {"&#9\x1B", NoEntity}, {"&\xC1mp;", NoEntity}, {"&#X9;", NoEntity},
};

TEST(FindEntity, CaseFoldingAndNearMisses) {
    for (const EntityCase& c : EntityCases) {
        SCOPED_TRACE(c.text);
        const TExactLine line(c.text);
        EXPECT_EQ(FindEntity(line.Text()), c.index);
    }
}

}  // namespace
