/*
 * Checks how typed text such as 12:5 becomes a line and an optional column, and how a buffer turns
 * these into a position in its text. Parsing keeps the numbers as typed, even zero or negative
 * ones, and leaves fitting them to the document to NearestPlace. Typed numbers count from 1, while
 * the resulting coordinates count lines and bytes from 0.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "CoordPrinter.h"
#include "EditBuffer.h"
#include "LinePlace.h"
#include "SearchFixtures.h"

// Lets a failing expectation show a place as line:column.
static std::ostream& operator<<(std::ostream& out, const TLinePlace& place) {
    out << place.Line;
    if (place.Column) out << ":" << *place.Column;
    return out;
}

namespace {

struct ParseCase {
    const char* text;
    std::optional<TLinePlace> place;
};

// Spaces and tabs may surround either number and a sign is taken, but a colon needs a number on
// both sides. Digits outside ASCII are refused.
const ParseCase ParseCases[] = {
    {"12", TLinePlace{12, std::nullopt}},
    {"12:5", TLinePlace{12, 5}},
    {" 12 : 5 ", TLinePlace{12, 5}},
    {"\t7\t", TLinePlace{7, std::nullopt}},
    {"+4", TLinePlace{4, std::nullopt}},
    {"0", TLinePlace{0, std::nullopt}},
    {"-3:-1", TLinePlace{-3, -1}},
    {"007", TLinePlace{7, std::nullopt}},
    {"", std::nullopt},
    {" ", std::nullopt},
    {"abc", std::nullopt},
    {"12:", std::nullopt},
    {":5", std::nullopt},
    {"1:2:3", std::nullopt},
    {"1 2", std::nullopt},
    {"1.5", std::nullopt},
    {"+", std::nullopt},
    {"--1", std::nullopt},
    {"\u0661\u0662", std::nullopt},
};

TEST(LinePlace, ReadsALineAndPerhapsAColumn) {
    for (const ParseCase& c : ParseCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseLinePlace(c.text), c.place);
    }
}

struct NearestCase {
    const char* name;
    TLinePlace place;
    TBufferCoord nearest;
};

const std::vector<std::string> NearestLines{"abc", "\tx", "мир", ""};

// The tab fills columns 1 to 8, so column 9 is the x at byte 1; in мир, column 3 comes after two
// letters of two bytes each, at byte 4. A line number must be clamped before it is narrowed to
// int: the largest long long would become -1 and lead to the first line.
const NearestCase NearestCases[] = {
    {"a line", {2, std::nullopt}, {1, 0}},
    {"the first line", {1, std::nullopt}, {0, 0}},
    {"line 0 is the first", {0, std::nullopt}, {0, 0}},
    {"below 0 is the first", {-5, 2}, {0, 1}},
    {"past the last line is the last", {99, std::nullopt}, {3, 0}},
    {"far past the last line", {std::numeric_limits<long long>::max(), 2}, {3, 0}},
    {"a column", {1, 2}, {0, 1}},
    {"the column after the last character", {1, 4}, {0, 3}},
    {"past the line's end is its end", {1, 99}, {0, 3}},
    {"column 0 is the first", {1, 0}, {0, 0}},
    {"a column below 0 is the first", {1, std::numeric_limits<long long>::min()}, {0, 0}},
    {"columns count a tab as wide as it shows", {2, 9}, {1, 1}},
    {"columns count characters, not bytes", {3, 3}, {2, 4}},
    {"an empty line", {4, 5}, {3, 0}},
};

// A number too long to hold reads as one past any line or column.
TEST(LinePlace, ANumberTooLongIsPastAnyLine) {
    const std::optional<TLinePlace> place =
        ParseLinePlace("99999999999999999999999999:99999999999999999999999999");
    ASSERT_TRUE(place);
    EXPECT_GT(place->Line, std::numeric_limits<int>::max());
    // The 0 makes a missing column fail the comparison.
    EXPECT_GT(place->Column.value_or(0), std::numeric_limits<int>::max());
}

TEST(LinePlace, TheNearestPlaceIsOnALineWithinItsText) {
    for (const NearestCase& c : NearestCases) {
        SCOPED_TRACE(c.name);
        TLineStore store;
        FillEncoded(store, TTextEncoding::Utf8, NearestLines);
        const TEditBuffer buffer(store);
        EXPECT_EQ(buffer.NearestPlace(c.place), c.nearest);
    }
}

TEST(LinePlace, AnEmptyDocumentHasOnePlace) {
    TLineStore store;
    const TEditBuffer buffer(store);
    for (const TLinePlace place : {TLinePlace{1, 1}, TLinePlace{5, std::nullopt}})
        EXPECT_EQ(buffer.NearestPlace(place), (TBufferCoord{0, 0}));
}

// A KOI8-R letter is one byte, so column 3 gives byte 2, where the same text in UTF-8 gives 4.
TEST(LinePlace, ASingleByteDocumentCountsAColumnAByte) {
    TLineStore store;
    FillEncoded(store, TTextEncoding::Koi8R, {"мир"});
    const TEditBuffer buffer(store);
    EXPECT_EQ(buffer.NearestPlace({1, 3}), (TBufferCoord{0, 2}));
}

}  // namespace
