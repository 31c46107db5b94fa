/*
 * Checks the running maximum of line widths, measured in columns rather than bytes. The store does
 * not report its edits to the width, so a caller names the changed lines, first and last
 * inclusive, after each edit. The maximum only grows until it is reset.
 */
#include <gtest/gtest.h>

#include <string>

#include "ScrollWidth.h"

namespace {

TEST(ScrollWidth, GrowsWithTheLinesNamedAndResetsWhenCleared) {
    TLineStore lines;
    TColumnMarks columns(lines);
    TScrollWidth width(columns);
    lines.Add("abc");
    lines.Add("a\tb");
    width.LinesChanged(0, 1);
    EXPECT_EQ(width.Widest(), 9) << "the tab expands to column 8";

    lines.SetLine(0, std::string(20, 'x'));
    width.LinesChanged(0, 0);
    EXPECT_EQ(width.Widest(), 20);

    lines.SetLine(0, "x");
    width.LinesChanged(0, 0);
    EXPECT_EQ(width.Widest(), 20) << "a shorter line leaves the range as it was";

    lines.SetLine(0, "\t\t\t");
    width.LinesChanged(0, 0);
    EXPECT_EQ(width.Widest(), 24) << "three bytes of tabs are wider than twenty letters";

    // Measured in bytes this line would raise the maximum to 28; its 14 columns leave it at 24.
    lines.SetLine(0,
                  "\xD0\xBF\xD1\x80\xD0\xBF\xD1\x80\xD0\xBF\xD1\x80\xD0\xBF\xD1\x80\xD0\xBF\xD1\x80"
                  "\xD0\xBF\xD1\x80\xD0\xBF\xD1\x80");
    width.LinesChanged(0, 0);
    EXPECT_EQ(width.Widest(), 24) << "28 bytes of Cyrillic take 14 columns";

    lines.SetLine(1, std::string(30, 'y'));
    EXPECT_EQ(width.Widest(), 24) << "only the lines named are measured";

    // Reset measures nothing: the 30-column line is still in the store, yet the width is 0.
    width.Reset();
    EXPECT_EQ(width.Widest(), 0);
}

struct MeasureCase {
    const char* name;
    std::string line;
    int tabWidth;
    int width;
};

TEST(ScrollWidth, MeasuresALineInTheColumnsItIsShownIn) {
    // In the fourth row the ideograph and the letter fill 3 columns, the tab reaches 8 and "x"
    // makes 9.
    const MeasureCase cases[] = {
        {"two Cyrillic letters in four bytes", "\xD0\xBF\xD1\x80", 8, 2},
        {"an ideograph takes two columns", "\xE4\xB8\xAD", 8, 2},
        {"a combining mark takes none", "e\xCC\x81", 8, 1},
        {"a tab after them reaches the next stop", "\xE4\xB8\xAD\xD0\xBF\tx", 8, 9},
        {"the store's tab width", "a\tb", 4, 5},
    };
    for (const MeasureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh width, or a wider earlier line would hide a narrower one.
        TLineStore lines;
        lines.SetTabWidth(c.tabWidth);
        TColumnMarks columns(lines);
        TScrollWidth width(columns);
        lines.Add(c.line);
        width.LinesChanged(0, 0);
        EXPECT_EQ(width.Widest(), c.width);
    }
}

}  // namespace
