/*
 * Drives an editing area with scripted keys over one shared text and checks what cut, copy, paste,
 * delete and typing do in the column, line and character selection modes. A case row gives the
 * starting lines and caret or selection, then the keys, then the lines, selection, count and mode
 * expected after them. The last two tests read a column block back through the clipboard and the
 * painted image. Carets are byte offsets while blocks are measured in screen columns, so the text
 * mixes a tab and two-byte letters.
 */
#include <gtest/gtest.h>

#include "Clipboard.h"
#include "KeyScript.h"

namespace {

// A tab before "gh"; the Cyrillic "при" (two bytes a letter) before "xyz".
const std::vector<std::string> Text = {"abcdef", "\tgh",
                                       "\xD0\xBF\xD1\x80\xD0\xB8"
                                       "xyz",
                                       "ab"};

TEST(SelectionModeKeys, CutPasteDeleteAndTypeInEachMode) {
    RunKeyCases({
        // clang-format off
        {"column cut takes columns 1 to 3 of each line, whatever their bytes",
         Text, {{0, 1}}, "Ctrl+Shift+C Shift+Down Shift+Down Shift+Right Shift+Right Ctrl+X",
         {"adef", "\tgh", "\xD0\xBFxyz", "ab"}, {{0, 1}}, 1, smColumn},
        {"a column block pastes as a block, making the lines it needs",
         Text, {{0, 1}}, "Ctrl+Shift+C Shift+Down Shift+Down Shift+Right Shift+Right Ctrl+X "
                         "Down Down Down End Ctrl+V",
         {"adef", "\tgh", "\xD0\xBFxyz", "abbc", "", "  \xD1\x80\xD0\xB8"}, {{5, 6}}, 2, smColumn},
        {"column delete takes a whole Cyrillic letter",
         Text, {{2, 2}}, "Ctrl+Shift+C Shift+Down Shift+Right Del",
         {"abcdef", "\tgh", "\xD0\xBF\xD0\xB8xyz", "a"}, {{2, 2}}, 1, smColumn},
        {"typing over a column block: a tab in columns 0 to 7 is in it",
         Text, {{0, 0}}, "Ctrl+Shift+C Shift+Down Shift+Right [X]",
         {"X", "gh", Text[2], "ab"}, {{0, 1}}, 1, smColumn},
        {"line cut takes whole lines",
         Text, {{1, 1}}, "Ctrl+Shift+L Shift+Down Ctrl+X",
         {"abcdef", "ab"}, {{1, 0}}, 1, smLine},
        {"cut lines paste before the caret line",
         Text, {{1, 1}}, "Ctrl+Shift+L Shift+Down Ctrl+X Ctrl+Home Ctrl+V",
         {"\tgh", Text[2], "abcdef", "ab"}, {{2, 0}}, 2, smLine},
        {"typing over selected lines makes one line of the text",
         Text, {{1, 0}}, "Ctrl+Shift+L Shift+Down [x]",
         {"abcdef", "x", "ab"}, {{1, 1}}, 1, smLine},
        {"deleting the last lines",
         Text, {{2, 0}}, "Ctrl+Shift+L Shift+Down Del",
         {"abcdef", "\tgh"}, {{1, 0}}, 1, smLine},
        {"Ctrl+Shift+N selects characters again",
         Text, {{0, 1}}, "Ctrl+Shift+C Ctrl+Shift+N Shift+Down Ctrl+X",
         {"a\tgh", Text[2], "ab"}, {{0, 1}}, 1},
        {"Ctrl+A in column mode takes the columns of the widest line",
         Text, {{1, 1}}, "Ctrl+Shift+C Ctrl+A Del",
         {"", "", "", ""}, {{0, 0}}, 1, smColumn},
        {"a mode key keeps the selection",
         Text, {{0, 1}, {1, 2}}, "Ctrl+Shift+L",
         Text, {{0, 1}, {1, 2}}, 0, smLine},
        // clang-format on
    });
}

TEST(SelectionModeKeys, ColumnCopyGivesTheRectanglesBytesLineByLine) {
    TKeyArea a(Text);
    // The tab begins left of the block, so its line gives an empty piece and the copy still has
    // one line for each row.
    a.Press("Right Ctrl+Shift+C Shift+Down Shift+Down Shift+Right Shift+Right Ctrl+C");
    EXPECT_EQ(a.area.Buffer().SelectedText(), "bc\n\n\xD1\x80\xD0\xB8");
    const std::shared_ptr<const TClipboardText> copied = ClipboardText();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->Bytes, "bc\n\n\xD1\x80\xD0\xB8");
    EXPECT_EQ(copied->Shape, smColumn);
}

TEST(SelectionModeKeys, ColumnSelectionPaintsItsVirtualCells) {
    TKeyArea a(Text);
    a.Press("Ctrl+End Ctrl+Shift+C Shift+Up Shift+End Shift+Right Shift+Right");
    ASSERT_EQ(a.Selection().Caret, (TBufferCoord{2, 11})) << "col 8, two cells past the end";
    std::vector<std::pair<int, std::string>> selected;
    // Must be set before the grab below, since painting is what reports the runs.
    a.area.OnPaintRun = [&](const TPaintedRun& run) {
        if (run.Selected) selected.emplace_back(run.Line, run.Bytes);
    };
    const QImage image = a.area.viewport()->grab().toImage();
    EXPECT_EQ(selected, (std::vector<std::pair<int, std::string>>{{2, "\xD0\xB8xyz"}}))
        << "only line 2 has text in columns 2 to 8";
    const QColor highlight = a.area.palette().color(QPalette::Highlight);
    const auto cellColour = [&](int line, int column) {
        // The offset counts cells, not bytes, so it also reaches cells past the end of a line's
        // text.
        const QPoint at = a.area.PointOf({line, 0}) +
                          QPoint(column * a.area.CharWidth() + 1, a.area.LineHeight() / 2);
        return image.pixelColor(at);
    };
    EXPECT_EQ(cellColour(3, 5), highlight) << "virtual cell of the short last line";
    EXPECT_EQ(cellColour(2, 7), highlight) << "virtual cell past xyz";
    EXPECT_NE(cellColour(3, 8), highlight) << "right of the rectangle";
    EXPECT_NE(cellColour(3, 1), highlight) << "left of the rectangle";
}

}  // namespace
