/*
 * Grabs the viewport as an image and probes single pixels to see where bookmark glyphs are painted
 * in the gutter.
 */
#include <gtest/gtest.h>

#include "KeyScript.h"

namespace {

// Whether the pixel at x, 3 pixels below the top of a line's row, differs
// from the gutter's own colour.
bool GlyphAt(TKeyArea& a, const QImage& image, int line, int x) {
    const QColor gutter = a.area.palette().color(QPalette::Button);
    return image.pixelColor(x, line * a.area.LineHeight() + 3) != gutter;
}

TEST(Gutter, BookmarkGlyphsSitAtLeftMarginAndXoffsetSteps) {
    TKeyArea a({"zero", "one", "two"});
    // Bookmark 3 is set before 1, yet 1 must come first: glyphs go by number, not by order of
    // setting.
    a.Press("Down Ctrl+Shift+3 Ctrl+Shift+1 Down Ctrl+Shift+5");
    const QImage image = a.area.viewport()->grab().toImage();
    const TBookMarkOptions& options = a.area.BookMarkOptions();
    // The probes below rest on these values: the second glyph starts at 2 + 12 = 14.
    ASSERT_EQ(options.LeftMargin, 2);
    ASSERT_EQ(options.Xoffset, 12);
    EXPECT_FALSE(GlyphAt(a, image, 0, 3)) << "no bookmark on line 0";
    EXPECT_FALSE(GlyphAt(a, image, 1, 1)) << "left of the margin";
    EXPECT_TRUE(GlyphAt(a, image, 1, 2)) << "bookmark 1, the first on line 1, from x 2";
    EXPECT_FALSE(GlyphAt(a, image, 1, 13)) << "a gap before the next glyph";
    EXPECT_TRUE(GlyphAt(a, image, 1, 14)) << "bookmark 3 from x 14";
    EXPECT_TRUE(GlyphAt(a, image, 2, 2));
    EXPECT_FALSE(GlyphAt(a, image, 2, 15)) << "line 2 holds one bookmark";
}

TEST(Gutter, NoGlyphsWhenTheyAreHidden) {
    TKeyArea a({"zero"});
    a.area.BookMarkOptions().GlyphsVisible = false;
    a.Press("Ctrl+Shift+1");
    const QImage image = a.area.viewport()->grab().toImage();
    EXPECT_FALSE(GlyphAt(a, image, 0, 3));
    EXPECT_TRUE(a.area.Bookmarks().Place(1)) << "the bookmark is still set";
}

}  // namespace
