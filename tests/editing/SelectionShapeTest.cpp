/*
 * Checks which bytes of each line a selection covers, and whether it takes in the line break, in
 * normal, line and column mode. ExpectSpans lays out the text, makes a TSelectionShape for each
 * case and compares its spans line by line; the tests supply texts whose bytes and columns differ.
 */
#include <gtest/gtest.h>

#include <span>

#include "SelectionShape.h"

namespace {

// "ab\tcd" has its tab in columns 2 to 7; the Cyrillic "пр" takes columns 0
// and 1 in four bytes.
const std::vector<std::string> Text = {"ab\tcd", "\xD0\xBF\xD1\x80xyz", "q"};

struct ShapeCase {
    const char* name;
    TSelectionMode mode;
    TBufferCoord anchor;
    TBufferCoord caret;
    // Needs three entries, as they are indexed unchecked. An empty span must be at the right place
    // too: {1, 1} is not {}.
    std::vector<TLineSpan> spans;  // of lines 0 to 2
};

// Checks each case's spans on the three lines of text, laid out with tabs of
// tabWidth.
void ExpectSpans(const std::vector<std::string>& text, int tabWidth,
                 std::span<const ShapeCase> cases) {
    TLineStore lines;
    for (const std::string& line : text) lines.Add(line);
    lines.SetTabWidth(tabWidth);
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSelection selection;
        selection.Select(c.anchor, c.caret);
        selection.SetMode(c.mode);
        const TSelectionShape shape(selection, lines);
        for (int line = 0; line < 3; ++line) {
            SCOPED_TRACE(line);
            const TLineSpan span = shape.SpanOn(line);
            EXPECT_EQ(span.Begin, c.spans[line].Begin);
            EXPECT_EQ(span.End, c.spans[line].End);
            EXPECT_EQ(span.Break, c.spans[line].Break);
        }
    }
}

TEST(SelectionShape, SpansOfEachLineInEachMode) {
    const ShapeCase cases[] = {
        {"normal: to the line end and its break, then from the start",
         smNormal,
         {0, 1},
         {1, 2},
         {{1, 5, true}, {0, 2, false}, {}}},
        {"normal: virtual space holds no text", smNormal, {2, 4}, {2, 0}, {{}, {}, {0, 1, false}}},
        {"line: whole lines with their breaks",
         smLine,
         {1, 3},
         {0, 4},
         {{0, 5, true}, {0, 7, true}, {}}},
        {"column: a tab reaching in from the left stays out",
         smColumn,
         {0, 4},
         {1, 6},
         {{3, 4, false}, {6, 11, false}, {}}},
        {"column: a tab beginning inside is in; short lines give virtual cells",
         smColumn,
         {0, 1},
         {2, 4},
         {{1, 3, false}, {2, 6, false}, {1, 4, false}}},
        {"column: nothing when anchor and caret meet", smColumn, {1, 2}, {1, 2}, {{}, {}, {}}},
    };

    ExpectSpans(Text, 8, cases);
}

// "中文x" has its ideographs in columns 0 and 1 and 2 and 3; with tabs of 4
// "\tab" has a in column 4; "xyz".
const std::vector<std::string> WideText = {"\xE4\xB8\xAD\xE6\x96\x87x", "\tab", "xyz"};

TEST(SelectionShape, ColumnsOverWideCharactersWithTheStoresTabWidth) {
    const ShapeCase cases[] = {
        {"a wide character beginning inside is in",
         smColumn,
         {1, 1},
         {0, 3},
         {{3, 6, false}, {1, 1, false}, {}}},
        {"one whose right half alone is inside stays out",
         smColumn,
         {2, 1},
         {0, 3},
         {{3, 3, false}, {1, 1, false}, {1, 2, false}}},
        {"one reaching past the right edge is in, as a tab is",
         smColumn,
         {0, 0},
         {2, 3},
         {{0, 6, false}, {0, 1, false}, {0, 3, false}}},
    };
    ExpectSpans(WideText, 4, cases);
}

}  // namespace
