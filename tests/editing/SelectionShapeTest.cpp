#include <gtest/gtest.h>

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
    std::vector<TLineSpan> spans;  // of lines 0 to 2
};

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

    TLineStore lines;
    for (const std::string& line : Text) lines.Add(line);
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSelection selection;
        selection.Select(c.anchor, c.caret);
        selection.SetMode(c.mode);
        const TSelectionShape shape(selection, lines, 8);
        for (int line = 0; line < 3; ++line) {
            SCOPED_TRACE(line);
            const TLineSpan span = shape.SpanOn(line);
            EXPECT_EQ(span.Begin, c.spans[line].Begin);
            EXPECT_EQ(span.End, c.spans[line].End);
            EXPECT_EQ(span.Break, c.spans[line].Break);
        }
    }
}

}  // namespace
