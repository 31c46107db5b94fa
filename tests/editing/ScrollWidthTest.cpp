#include "ScrollWidth.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ScrollWidth, GrowsWithTheLinesNamedAndResetsWhenCleared) {
    TLineStore lines;
    TScrollWidth width(lines);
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

    lines.SetLine(1, std::string(30, 'y'));
    EXPECT_EQ(width.Widest(), 20) << "only the lines named are measured";

    width.Reset();
    EXPECT_EQ(width.Widest(), 0);
}

}  // namespace
