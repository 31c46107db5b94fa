/*
 * Checks how a line of bytes is cut into characters and how byte places map to display columns and
 * back. Hand-written tables fix the character starts and cell widths. Slow reckonings built on
 * CharLength and ColumnAfter then serve as the yardstick for the column walks, over lines whose
 * odd pieces fall before, across and after block edges. Because those reckonings ask the line
 * itself about each character, they prove only that the walks agree with its character rule; the
 * rule itself rests on the tables. Walks resumed from a known place and lines in single-byte
 * encodings are held to the same results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Utf8Line.h"

namespace {

// The character starts a walk with NextChar visits, up to the line's end.
std::vector<int> CharStarts(const TUtf8Line& line) {
    // An empty line gives an empty list, and the line's end is not listed as a start. The loop
    // ends only because NextChar moves forward from every place inside the line.
    std::vector<int> starts;
    for (int at = 0; at < line.Size(); at = line.NextChar(at)) starts.push_back(at);
    return starts;
}

struct CharCase {
    const char* name;
    std::string bytes;
    std::vector<int> starts;
};

// Some literals are split in two because a hex escape swallows every hex digit after it: "\x80b"
// would be one escape, not a byte and a letter. In "several marks join one base" the letter takes
// one byte and each mark two, so the next character starts at 5.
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
    {"combining acute joins the e before it", "e\xCC\x81x", {0, 3}},
    {"several marks join one base", "e\xCC\x81\xCC\xA3x", {0, 5}},
    {"a mark joins a Cyrillic letter", "\xD0\xB8\xCC\x86\xD0\xBF", {0, 4}},
    {"a mark joins a wide character", "\xE3\x81\x8B\xE3\x82\x99x", {0, 6}},
    {"zero width space joins the letter before it",
     "a\xE2\x80\x8B"
     "b",
     {0, 4}},
    {"variation selector joins its emoji", "\xE2\x9D\xA4\xEF\xB8\x8Fx", {0, 6}},
    {"supplementary variation selector joins its ideograph",
     "\xE8\xBE\xBB\xF3\xA0\x84\x80x",
     {0, 7}},
    {"Hangul jamo make one syllable", "\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8x", {0, 9}},
    {"a mark at the line's start stands alone and takes the next",
     "\xCC\x81\xCC\xA3"
     "a",
     {0, 4}},
    {"byte order mark at the line's start stands alone", "\xEF\xBB\xBF<p>", {0, 3, 4, 5}},
    {"a mark after a tab stands alone", "\t\xCC\x81", {0, 1}},
    {"a mark after a control character stands alone", "\x01\xCC\x81", {0, 1}},
    {"a mark after a stray byte stands alone", "\xFF\xCC\x81", {0, 1}},
    {"a truncated mark is a stray byte", "e\xCC", {0, 1}},
    {"a spacing mark is a character of its own", "\xE0\xA4\x95\xE0\xA4\xBE", {0, 3}},
};

// Walks each line forwards and backwards and then asks about every single byte, so that all ways
// of finding a character's edge give the same cuts.
TEST(Utf8Line, WalksWholeCharactersAndStrayBytesAlone) {
    for (const CharCase& c : CharCases) {
        SCOPED_TRACE(c.name);
        const TUtf8Line line(c.bytes, 8);
        EXPECT_EQ(CharStarts(line), c.starts);
        std::vector<int> backwards;
        // PrevChar's answer is both stored and used as the next place to step from. Putting it at
        // the front leaves the starts in rising order, ready to compare with the table.
        for (int at = line.Size(); at > 0;)
            backwards.insert(backwards.begin(), at = line.PrevChar(at));
        EXPECT_EQ(backwards, c.starts);
        // From inside a character, its start and the next character's.
        for (int byte = 0; byte < line.Size(); ++byte) {
            // Finds the first start beyond byte, so the entry before it is the start of the
            // character holding byte. That entry exists because every non-empty line has a start
            // at 0. With starts {0, 3} and byte 1, the character starts at 0 and the next at 3.
            const auto next = std::upper_bound(c.starts.begin(), c.starts.end(), byte);
            EXPECT_EQ(line.CharStart(byte), next[-1]) << "byte " << byte;
            EXPECT_EQ(line.NextChar(byte), next == c.starts.end() ? line.Size() : *next)
                << "byte " << byte;
        }
    }
}

TEST(Utf8Line, TellsValidCharactersAndTheirCodePoints) {
    // The letter fills bytes 0 and 1, a stray byte sits at 2, and the emoji runs from 3 to 6, so
    // byte 5 belongs to the start at 3.
    const TUtf8Line line("\xD0\xBF\x80\xF0\x9F\x98\x80", 8);
    EXPECT_TRUE(line.IsValidChar(0));
    EXPECT_EQ(line.CodePoint(0), U'\u043F');
    EXPECT_FALSE(line.IsValidChar(2));
    EXPECT_EQ(line.CodePoint(3), U'\U0001F600');
    EXPECT_EQ(line.CharStart(1), 0) << "inside a sequence belongs to its lead";
    EXPECT_EQ(line.CharStart(5), 3);

    // CharLength covers a base and its marks, while SequenceLength covers one encoded code point.
    // CodePoint can therefore be asked at byte 1, where the mark's sequence begins although no
    // character starts there.
    const TUtf8Line marked("e\xCC\x81", 8);
    EXPECT_EQ(marked.CharLength(0), 3) << "the base with its mark";
    EXPECT_EQ(marked.SequenceLength(0), 1) << "the base alone";
    EXPECT_EQ(marked.CodePoint(1), U'\u0301');
}

// The pair is checked in both directions, so byte must be a character's edge or lie past the end.
// A place inside a character would not map back to itself.
struct ColumnCase {
    const char* name;
    std::string bytes;
    int byte;
    int column;
};

// In the last row seven letters fill columns 0 to 6 and the ideograph 7 and 8. The tab thus starts
// at 9, already past the stop at 8, and reaches 16; the byte after it is 7 + 3 + 1 = 11.
const ColumnCase ColumnCases[] = {
    {"tab reaches the next multiple of 8", "\tx", 1, 8},
    {"tab after text", "abc\tx", 4, 8},
    {"Cyrillic takes one cell per letter", "\xD0\xBF\xD1\x80x", 4, 2},
    {"stray byte takes one cell",
     "\xFF"
     "x",
     1, 1},
    {"virtual space continues one to one", "ab", 5, 5},
    {"e with a combining acute takes one cell", "e\xCC\x81x", 3, 1},
    {"two marks still one cell", "e\xCC\x81\xCC\xA3x", 5, 1},
    {"zero width space adds no cell",
     "a\xE2\x80\x8B"
     "b",
     4, 1},
    {"a mark at the line's start takes a cell", "\xCC\x81x", 2, 1},
    {"a mark after a tab takes a cell", "\t\xCC\x81x", 3, 9},
    {"CJK ideographs take two cells each", "\xE4\xB8\xAD\xE6\x96\x87x", 6, 4},
    {"fullwidth letter takes two cells", "\xEF\xBC\xA1x", 3, 2},
    {"emoji takes two cells", "\xF0\x9F\x98\x80x", 4, 2},
    {"halfwidth katakana takes one", "\xEF\xBD\xB6x", 3, 1},
    {"kana with its voicing mark takes two", "\xE3\x81\x8B\xE3\x82\x99x", 6, 2},
    {"tab after a wide character", "\xE4\xB8\xAD\tx", 4, 8},
    {"wide character across a tab stop", "abcdefg\xE4\xB8\xAD\tx", 11, 16},
};

TEST(Utf8Line, MapsBytesToColumnsAndBack) {
    for (const ColumnCase& c : ColumnCases) {
        SCOPED_TRACE(c.name);
        const TUtf8Line line(c.bytes, 8);
        EXPECT_EQ(line.ColumnOf(c.byte), c.column);
        EXPECT_EQ(line.ByteAt(c.column), c.byte);
    }
}

// The letter a is in column 0, the tab covers 1 to 7 and b is in 8. Column 11 lies two cells past
// the width of 9, which leads to byte 3 + 2 = 5.
TEST(Utf8Line, ColumnInsideATabMeansTheTab) {
    const TUtf8Line line("a\tb", 8);
    EXPECT_EQ(line.ByteAt(3), 1);
    EXPECT_EQ(line.ByteAt(8), 2);
    EXPECT_EQ(line.Width(), 9);
    EXPECT_EQ(line.CharFrom(3), 2) << "the first character that begins there or after";
    EXPECT_EQ(line.CharFrom(1), 1) << "the tab begins in column 1";
    EXPECT_EQ(line.CharFrom(11), 5) << "virtual cells one to one";
}

// The ideograph holds bytes 1 to 3 and columns 1 and 2, with b after it at byte 4 and column 3.
// ByteAt goes back to the character covering a column, CharFrom goes on to the next one.
TEST(Utf8Line, EitherHalfOfAWideCharacterMeansIt) {
    const TUtf8Line line(
        "a\xE4\xB8\xAD"
        "b",
        8);
    EXPECT_EQ(line.Width(), 4);
    EXPECT_EQ(line.ByteAt(1), 1);
    EXPECT_EQ(line.ByteAt(2), 1) << "the right half";
    EXPECT_EQ(line.ByteAt(3), 4);
    EXPECT_EQ(line.CharFrom(1), 1);
    EXPECT_EQ(line.CharFrom(2), 4) << "begins left of the right half";
    EXPECT_EQ(line.ColumnOf(2), 3) << "a place inside it is the next character's";
}

// The rule the column walks must keep to, one character at a time: the walks
// pass plain ASCII sixteen bytes at once and must land exactly where this does.
int ExactColumnOf(const TUtf8Line& line, int byte) {
    // The test looks at a character's start, so a byte inside a character counts that character's
    // full width. Bytes past the end add one cell each.
    int column = 0;
    for (int at = 0; at < byte && at < line.Size(); at += line.CharLength(at))
        column = line.ColumnAfter(at, column);
    return column + std::max(0, byte - line.Size());
}

int ExactByteAt(const TUtf8Line& line, int column) {
    // The answer is the first character that ends beyond column. For column 3 of "a\tb", a ends at
    // 1 and the tab at 8, so it is the tab at byte 1. A negative column gives byte 0, and a column
    // past the last character goes on one byte per cell.
    int start = 0;
    for (int at = 0; at < line.Size(); at += line.CharLength(at)) {
        const int after = line.ColumnAfter(at, start);
        if (after > column) return at;
        start = after;
    }
    return line.Size() + std::max(0, column - start);
}

int ExactCharFrom(const TUtf8Line& line, int column) {
    const int byte = ExactByteAt(line, column);
    // A character that begins left of column is passed over. For column 3 of "a\tb" the tab begins
    // in column 1, so the answer is byte 2. Past the end the column is met exactly and the byte
    // stands.
    return ExactColumnOf(line, byte) < column ? line.NextChar(byte) : byte;
}

struct WalkCase {
    std::string name;
    std::string bytes;
};

std::string Repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// Every piece that stops the block test, after every length of plain text
// that puts it before, across and after the edge of a 16-byte block, with
// plain text after it reaching into the next block.
std::vector<WalkCase> WalkCases() {
    // The control characters need an explicit length, or the string would stop before its NUL.
    // Pieces that begin with a mark act differently by position: after a letter they join it, and
    // with no text before them they stand at the line's start.
    const std::pair<const char*, std::string> pieces[] = {
        {"tab", "\t"},
        {"two tabs", "\t\t"},
        {"two-byte character", "\xD0\xBF"},
        {"three-byte character", "\xE2\x82\xAC"},
        {"four-byte character", "\xF0\x9F\x98\x80"},
        {"stray lead byte", "\xFF"},
        {"stray continuation byte", "\x80"},
        {"truncated sequence", "\xE2\x82"},
        {"overlong form", "\xC0\xAF"},
        {"control characters", std::string("\x01\x7F\0", 3)},
        {"combining mark", "\xCC\x81"},
        {"two combining marks", "\xCC\x81\xCC\xA3"},
        {"zero width space", "\xE2\x80\x8B"},
        {"byte order mark", "\xEF\xBB\xBF"},
        {"supplementary variation selector", "\xF3\xA0\x84\x80"},
        {"truncated combining mark", "\xCC"},
        {"combining mark after a tab", "\t\xCC\x81"},
        {"combining mark after a control character", "\x01\xCC\x81"},
        {"combining mark after a stray byte", "\xFF\xCC\x81"},
        {"wide character", "\xE4\xB8\xAD"},
        {"wide character with a mark", "\xE3\x81\x8B\xE3\x82\x99"},
        {"emoji with a variation selector", "\xF0\x9F\x98\x80\xEF\xB8\x8F"},
    };
    // A hundred letters make six full blocks and four bytes over, so both the block steps and the
    // remainder are walked. The 31 letters of the last row put the truncated sequence's lead on
    // the final byte of the second block.
    std::vector<WalkCase> cases = {
        {"empty line", ""},
        {"long ASCII run", std::string(100, 'a')},
        {"long ASCII run, then a tab", std::string(100, 'a') + "\tb"},
        {"Cyrillic only", Repeated("\xD0\xBF", 20)},
        {"CJK only", Repeated("\xE4\xB8\xAD", 20)},
        {"every letter with a mark", Repeated("e\xCC\x81", 20)},
        {"wide and narrow by turns", Repeated("a\xE4\xB8\xAD", 20)},
        {"tabs only", Repeated("\t", 20)},
        {"ends in a truncated sequence", std::string(31, 'a') + "\xF0\x9F\x98"},
    };
    // Lengths 0 to 34 carry each piece over the block edges at 16 and 32. The twenty letters
    // behind it leave room for one more full block after the walk has dealt with the piece.
    for (const auto& [name, piece] : pieces)
        for (int before = 0; before <= 34; ++before)
            cases.push_back({std::string(name) + " after " + std::to_string(before) + " bytes",
                             std::string(before, 'a') + piece + std::string(20, 'b')});
    return cases;
}

// Asks for every byte and every column, so places inside characters and tabs are covered too. The
// ranges run three past the end into virtual space, and columns also start one left of the line.
TEST(Utf8Line, ColumnWalksAgreeWithTheCharacterRule) {
    for (const WalkCase& c : WalkCases()) {
        for (int tabWidth : {8, 3, 1}) {
            SCOPED_TRACE(c.name + ", tab width " + std::to_string(tabWidth));
            const TUtf8Line line(c.bytes, tabWidth);
            for (int byte = 0; byte <= line.Size() + 3; ++byte)
                ASSERT_EQ(line.ColumnOf(byte), ExactColumnOf(line, byte)) << "byte " << byte;
            const int width = ExactColumnOf(line, line.Size());
            ASSERT_EQ(line.Width(), width);
            for (int column = -1; column <= width + 3; ++column) {
                ASSERT_EQ(line.ByteAt(column), ExactByteAt(line, column)) << "column " << column;
                ASSERT_EQ(line.CharFrom(column), ExactCharFrom(line, column))
                    << "column " << column;
            }
        }
    }
}

// A resumed walk must neither lose nor count twice the character it starts on. Every pair of
// places is tried, because a slip may show only when the two lie in different blocks.
TEST(Utf8Line, WalksResumedFromAPlaceEndWhereWalksFromTheStartDo) {
    for (const WalkCase& c : WalkCases()) {
        SCOPED_TRACE(c.name);
        const TUtf8Line line(c.bytes, 8);
        const int width = line.Width();
        for (int left = 0; left <= width + 1; ++left) {
            const TCharPlace from = line.PlaceOfColumn(left);
            // The place may lie left of the column asked for, as when that column falls inside a
            // tab. Its own byte and column must still belong together, since a resumed walk counts
            // on from both.
            ASSERT_EQ(from.Column, ExactColumnOf(line, from.Byte)) << "column " << left;
            for (int right = left; right <= width + 1; ++right)
                ASSERT_EQ(line.PlaceOfColumn(right, from), line.PlaceOfColumn(right))
                    << "columns " << left << " to " << right;
        }
        for (int first = 0; first <= line.Size(); ++first) {
            const TCharPlace from = line.PlaceOfByte(first);
            ASSERT_EQ(from.Column, ExactColumnOf(line, from.Byte)) << "byte " << first;
            // Begins at the place found and not at first: for a byte inside a character the two
            // may differ, and the resumed walk is only asked to go forward.
            for (int last = from.Byte; last <= line.Size() + 1; ++last)
                ASSERT_EQ(line.PlaceOfByte(last, from), line.PlaceOfByte(last))
                    << "bytes " << first << " to " << last;
        }
    }
}

// In a single-byte document a column walk needs no character rule: a tab
// reaches the next stop and every other byte takes one cell.
int SingleByteColumn(std::string_view bytes, int byte, int tabWidth) {
    // With stops every 8 cells a tab in column 5 leads to 8 and one in column 8 to 16. Tab widths
    // below 2 make it an ordinary cell, which also keeps a zero out of the division.
    int column = 0;
    for (int at = 0; at < byte && at < static_cast<int>(bytes.size()); ++at)
        column =
            bytes[at] == '\t' && tabWidth >= 2 ? (column / tabWidth + 1) * tabWidth : column + 1;
    return column + std::max(0, byte - static_cast<int>(bytes.size()));
}

TEST(Utf8Line, InASingleByteDocumentEveryByteIsOneCharacterOfOneCell) {
    // The lines are the same ones as in the UTF-8 tests, so bytes that would form a letter or join
    // as a mark there must here stay apart, one cell each.
    for (const TTextEncoding encoding :
         {TTextEncoding::Windows1251, TTextEncoding::Koi8R, TTextEncoding::Cp866,
          TTextEncoding::Iso8859_5, TTextEncoding::Windows1252}) {
        for (const WalkCase& c : WalkCases()) {
            SCOPED_TRACE(std::string(EncodingName(encoding)) + ", " + c.name);
            const TUtf8Line line(c.bytes, 8, encoding);
            std::vector<int> every(c.bytes.size());
            for (int i = 0; i < line.Size(); ++i) every[i] = i;
            ASSERT_EQ(CharStarts(line), every);
            for (int byte = 0; byte <= line.Size() + 3; ++byte) {
                ASSERT_EQ(line.ColumnOf(byte), SingleByteColumn(c.bytes, byte, 8))
                    << "byte " << byte;
                // CharStart is asked only up to the line's end, so byte is capped. PrevChar is
                // also asked past it, where it steps back one byte at a time, and at 0 it stays at
                // 0.
                ASSERT_EQ(line.CharStart(std::min(byte, line.Size())), std::min(byte, line.Size()));
                ASSERT_EQ(line.PrevChar(byte), std::max(0, byte - 1));
            }
            const int width = line.Width();
            ASSERT_EQ(width, SingleByteColumn(c.bytes, line.Size(), 8));
            for (int column = -1; column <= width + 3; ++column) {
                // The slow reckonings work here unchanged, as they take each character's length
                // and width from the line, which knows its encoding.
                ASSERT_EQ(line.ByteAt(column), ExactByteAt(line, column)) << "column " << column;
                ASSERT_EQ(line.CharFrom(column), ExactCharFrom(line, column))
                    << "column " << column;
            }
            for (int left = 0; left <= width + 1; ++left)
                ASSERT_EQ(line.PlaceOfColumn(width + 1, line.PlaceOfColumn(left)),
                          line.PlaceOfColumn(width + 1))
                    << "from column " << left;
        }
    }
}

// One run of bytes is read under different encodings, so the code points, the validity and the
// number of characters must all follow from the encoding given to the line.
TEST(Utf8Line, ASingleByteDocumentsCharactersAreItsEncodings) {
    // "Рїр" and a byte for nothing in Windows-1251; as UTF-8 the same bytes
    // are "п" and two stray bytes.
    const std::string bytes = "\xD0\xBF\xF0\x98";
    const TUtf8Line cyrillic(bytes, 8, TTextEncoding::Windows1251);
    EXPECT_EQ(cyrillic.CodePoint(0), U'\u0420');
    EXPECT_EQ(cyrillic.CodePoint(1), U'\u0457');
    EXPECT_EQ(cyrillic.CodePoint(2), U'\u0440');
    EXPECT_TRUE(cyrillic.IsValidChar(2));
    EXPECT_FALSE(cyrillic.IsValidChar(3)) << "0x98 stands for nothing in Windows-1251";
    EXPECT_EQ(CharStarts(TUtf8Line(bytes, 8)), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(TUtf8Line(bytes, 8).Width(), 3) << "the same bytes as UTF-8";
    // The byte that stands for nothing still takes a cell, so four bytes make four cells. As UTF-8
    // the first two bytes share one cell, which leaves three.
    EXPECT_EQ(cyrillic.Width(), 4);

    const TUtf8Line koi("\xED\xC9\xD2", 8, TTextEncoding::Koi8R);
    EXPECT_EQ(koi.CodePoint(0), U'\u041C');
    // Soft hyphen is zero-width in UTF-8 text; here it is one byte of one cell.
    const TUtf8Line shy(
        "a\xAD"
        "b",
        8, TTextEncoding::Windows1252);
    EXPECT_EQ(shy.CodePoint(1), U'\u00AD');
    EXPECT_EQ(CharStarts(shy), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(shy.Width(), 3);

    // Byte 0 is U+0000 in every encoding, no byte for nothing.
    for (const TTextEncoding encoding : AllEncodings) {
        // The length is given because a view made from the literal alone would end at the NUL and
        // hold only the a.
        const TUtf8Line nul(std::string_view("a\0b", 3), 8, encoding);
        EXPECT_TRUE(nul.IsValidChar(1)) << EncodingName(encoding);
        EXPECT_EQ(nul.CodePoint(1), U'\0') << EncodingName(encoding);
    }
}

}  // namespace
