/*
 * Tests how a line of bytes divides into UTF-8 characters and how those map to screen columns with
 * tabs 8 wide. Tables of cases are checked in both directions, forwards against backwards and byte
 * to column against column to byte. Bytes that form no valid character count as one character and
 * one cell each.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Utf8Line.h"

namespace {

// The character starts a walk with NextChar visits, up to the line's end.
std::vector<int> CharStarts(const TUtf8Line& line) {
    std::vector<int> starts;
    // Ends only because NextChar moves on by at least one byte, even on a stray one. An empty line
    // gives no starts.
    for (int at = 0; at < line.Size(); at = line.NextChar(at)) starts.push_back(at);
    return starts;
}

struct CharCase {
    const char* name;
    std::string bytes;
    std::vector<int> starts;
};

// Some literals are split because a hex escape would otherwise take a following a or b as another
// digit.
const CharCase CharCases[] = {
    {"ASCII", "ab", {0, 1}},
    {"Cyrillic is two bytes each", "\xD0\xBF\xD1\x80", {0, 2}},
    {"three and four byte forms", "\xE2\x82\xAC\xF0\x9F\x98\x80x", {0, 3, 7}},
    {"stray continuation byte stands alone",
     "a\x80"
     "b",
     {0, 1, 2}},
    {"truncated sequence at the end", "a\xD0", {0, 1}},
    {"lead without its continuation",
     "\xD0"
     "a",
     {0, 1}},
    {"overlong form is not a character", "\xC0\xAF", {0, 1}},
    {"encoded surrogate is not a character", "\xED\xA0\x80", {0, 1, 2}},
    {"above U+10FFFF is not a character", "\xF4\x90\x80\x80", {0, 1, 2, 3}},
    {"valid sequence followed by a stray byte", "\xD0\xBF\xBF", {0, 2}},
};

TEST(Utf8Line, WalksWholeCharactersAndStrayBytesAlone) {
    for (const CharCase& c : CharCases) {
        SCOPED_TRACE(c.name);
        const TUtf8Line line(c.bytes, 8);
        EXPECT_EQ(CharStarts(line), c.starts);
        std::vector<int> backwards;
        // The body moves the position and puts each start in front, so the backward walk ends up
        // in rising order.
        for (int at = line.Size(); at > 0;)
            backwards.insert(backwards.begin(), at = line.PrevChar(at));
        EXPECT_EQ(backwards, c.starts);
    }
}

TEST(Utf8Line, TellsValidCharactersAndTheirCodePoints) {
    const TUtf8Line line("\xD0\xBF\x80\xF0\x9F\x98\x80", 8);
    EXPECT_TRUE(line.IsValidChar(0));
    EXPECT_EQ(line.CodePoint(0), U'\u043F');
    EXPECT_FALSE(line.IsValidChar(2));
    EXPECT_EQ(line.CodePoint(3), U'\U0001F600');
    EXPECT_EQ(line.CharStart(1), 0) << "inside a sequence belongs to its lead";
    EXPECT_EQ(line.CharStart(5), 3);
}

// The pair must hold both ways, so the byte has to be a character's start and the column its first
// cell.
struct ColumnCase {
    const char* name;
    std::string bytes;
    int byte;
    int column;
};

const ColumnCase ColumnCases[] = {
    {"tab reaches the next multiple of 8", "\tx", 1, 8},
    {"tab after text", "abc\tx", 4, 8},
    {"Cyrillic takes one cell per letter", "\xD0\xBF\xD1\x80x", 4, 2},
    {"stray byte takes one cell",
     "\xFF"
     "x",
     1, 1},
    {"virtual space continues one to one", "ab", 5, 5},
};

TEST(Utf8Line, MapsBytesToColumnsAndBack) {
    for (const ColumnCase& c : ColumnCases) {
        SCOPED_TRACE(c.name);
        const TUtf8Line line(c.bytes, 8);
        EXPECT_EQ(line.ColumnOf(c.byte), c.column);
        EXPECT_EQ(line.ByteAt(c.column), c.byte);
    }
}

TEST(Utf8Line, ColumnInsideATabMeansTheTab) {
    const TUtf8Line line("a\tb", 8);
    // The tab fills columns 1 to 7 and b is at 8. Column 3 thus belongs to the tab for ByteAt,
    // while CharFrom skips on to b. The line ends at byte 3, column 9, so column 11 is byte 5.
    EXPECT_EQ(line.ByteAt(3), 1);
    EXPECT_EQ(line.ByteAt(8), 2);
    EXPECT_EQ(line.Width(), 9);
    EXPECT_EQ(line.CharFrom(3), 2) << "the first character that begins there or after";
    EXPECT_EQ(line.CharFrom(1), 1) << "the tab begins in column 1";
    EXPECT_EQ(line.CharFrom(11), 5) << "virtual cells one to one";
}

}  // namespace
