/*
 * Checks Tab, Shift+Tab, Backspace and block indenting at three levels. Key scripts compare lines
 * and carets, real Qt key events in a shown window decide whether Tab edits or moves the focus,
 * and direct calls test the column arithmetic on single lines. Positions in the lines are bytes,
 * while tab stops and words of the line above are screen columns, with a tab width of 8
 * throughout.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "Indentation.h"
#include "KeyScript.h"

namespace {

TEST(TabKeys, TabShiftTabSmartDeleteAndBlockIndent) {
    // In the second row the words above start at columns 2 and 8, so three Tabs bring x to 2, to 8
    // and then, with no word left, to the tab stop at 16. Backspace from column 8 stops at 4 and
    // then 0, the indentations of the two lines above. A block indent is 2 columns: unindenting a
    // leading tab leaves 8 - 2 = 6 blanks, a line with a single blank loses just that one, and an
    // empty line gains nothing.
    RunKeyCases({
        // clang-format off
        {"Tab fills spaces to the next tab stop",
         {"abcd"}, {{0, 2}}, "Tab",
         {"ab      cd"}, {{0, 8}}, 1},
        {"Tab aims for the words of the line above, then the tab stops",
         {"  <td>  <b>", "x"}, {{1, 0}}, "Tab Tab Tab",
         {"  <td>  <b>", "                x"}, {{1, 16}}, 1},
        {"Tab looks past blank lines for the line above",
         {"    a", "", "b"}, {{2, 0}}, "Tab",
         {"    a", "", "    b"}, {{2, 4}}, 1},
        {"Tab replaces the selection",
         {"abcd"}, {{0, 1}, {0, 3}}, "Tab",
         {"a       d"}, {{0, 8}}, 1},
        {"Shift+Tab deletes blanks back to the previous tab stop",
         {"          x"}, {{0, 10}}, "Shift+Tab",
         {"        x"}, {{0, 8}}, 1},
        {"Shift+Tab goes back to a word of the line above",
         {"  <td>", "        x"}, {{1, 8}}, "Shift+Tab",
         {"  <td>", "  x"}, {{1, 2}}, 1},
        {"Shift+Tab over text only moves the caret",
         {"abcdefghij"}, {{0, 10}}, "Shift+Tab",
         {"abcdefghij"}, {{0, 8}}},
        {"Shift+Tab turns a tab it cuts into blanks",
         {"\t\tx"}, {{0, 2}}, "Shift+Tab Shift+Tab",
         {"x"}, {{0, 0}}, 2},
        {"Backspace in leading blanks goes back to the indentation above",
         {"ab", "    cd", "        ef"}, {{2, 8}}, "Backspace",
         {"ab", "    cd", "    ef"}, {{2, 4}}, 1},
        {"and again to the next smaller one",
         {"ab", "    cd", "        ef"}, {{2, 8}}, "Backspace Backspace",
         {"ab", "    cd", "ef"}, {{2, 0}}, 1},
        {"Backspace after text deletes one character",
         {"    ab"}, {{0, 6}}, "Backspace",
         {"    a"}, {{0, 5}}, 1},
        {"Ctrl+Shift+I indents the lines the selection covers",
         {"a", "  b", "", "c"}, {{0, 1}, {2, 0}}, "Ctrl+Shift+I",
         {"  a", "    b", "", "c"}, {{0, 3}, {2, 0}}, 1},
        {"Ctrl+Shift+I indents after a leading tab",
         {"\tb"}, {{0, 2}}, "Ctrl+Shift+I",
         {"\t  b"}, {{0, 4}}, 1},
        {"Ctrl+Shift+U unindents, cutting a tab into blanks",
         {"    a", "\tb", " c"}, {{0, 0}, {2, 2}}, "Ctrl+Shift+U",
         {"  a", "      b", "c"}, {{0, 0}, {2, 1}}, 1},
        {"without a selection the caret line is indented",
         {"a", "b"}, {{1, 1}}, "Ctrl+Shift+I Ctrl+Shift+I",
         {"a", "    b"}, {{1, 5}}, 2},
        {"unindenting what has no indentation changes nothing",
         {"a"}, {{0, 1}}, "Ctrl+Shift+U",
         {"a"}, {{0, 1}}},
        {"column and line selections indent their lines too",
         {"ab", "cd", "ef"}, {{0, 1}}, "Ctrl+Shift+C Shift+Down Ctrl+Shift+I Ctrl+Shift+L Ctrl+Shift+U",
         {"ab", "cd", "ef"}, {{0, 1}, {1, 1}}, 2, smLine},
        // clang-format on
    });
}

TEST(TabKeys, OptionsOffTabInsertsATabAndBackspaceOneBlank) {
    TKeyArea a({"  <td>", "x"});
    // With these three off, the word at column 2 of the line above is no target for Tab, and the
    // key puts in a real tab character.
    a.area.Options().SmartTabs = false;
    a.area.Options().TabsToSpaces = false;
    a.area.Options().SmartTabDelete = false;
    a.Press("Down Tab");
    EXPECT_EQ(a.area.Lines().GetLine(1), "\tx");
    // The caret is at column 8 after the tab, so the next Tab adds eight blanks up to column 16
    // and Backspace takes one of them back.
    a.area.Options().TabsToSpaces = true;
    a.Press("Tab Backspace");
    EXPECT_EQ(a.area.Lines().GetLine(1), "\t       x") << "seven of eight blanks are left";
}

// A window with the editing area and, when asked, a line edit after it.
struct FocusWindow {
    explicit FocusWindow(bool withLineEdit) {
        auto* layout = new QVBoxLayout(&window);
        area = new TEditArea;
        area->Lines().Add("x");
        // The layout already belongs to the window, so adding a widget makes the window its parent
        // and owner. The area is therefore freed with the window and must not be deleted
        // separately.
        layout->addWidget(area);
        if (withLineEdit) layout->addWidget(new QLineEdit);
        window.show();
        area->setFocus();
        // A widget has the focus only while its window is the active one, so the tests also wait
        // for the activation before they send keys.
        QApplication::setActiveWindow(&window);
    }
    QWidget window;
    TEditArea* area;
};

TEST(TabKeys, TabIsTheAreasWhenNoOtherControlCanTakeTheFocus) {
    FocusWindow alone(false);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&alone.window));
    QTest::keyClick(alone.area, Qt::Key_Tab);
    EXPECT_EQ(alone.area->Lines().GetLine(0), "        x");
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, not as Key_Tab.
    QTest::keyClick(alone.area, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(alone.area->Lines().GetLine(0), "x");
    EXPECT_TRUE(alone.area->hasFocus());
}

TEST(TabKeys, WithAnotherControlTabMovesTheFocusUnlessWantTabs) {
    FocusWindow two(true);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&two.window));
    // This half has to come first: the Tab sent with WantTabs off takes the focus away from the
    // area.
    two.area->Options().WantTabs = true;
    QTest::keyClick(two.area, Qt::Key_Tab);
    EXPECT_EQ(two.area->Lines().GetLine(0), "        x");
    EXPECT_TRUE(two.area->hasFocus());
    two.area->Options().WantTabs = false;
    QTest::keyClick(two.area, Qt::Key_Tab);
    EXPECT_EQ(two.area->Lines().GetLine(0), "        x") << "the key went to the focus";
    EXPECT_FALSE(two.area->hasFocus());
}

// The text starting at the given byte is to be moved to the given column. An empty result means
// the move is refused, which differs from a line that comes back unchanged.
struct RespaceCase {
    const char* name;
    std::string line;
    int byte;
    int column;
    std::optional<std::string> result;
};

TEST(Indentation, RespacedMovesTextToAColumnThroughBlanksOnly) {
    // In the third row the tab runs from column 2 to 8, past the wanted 6, so it is dropped and
    // four spaces join the two already there. In the refused rows the text before the blanks ends
    // at column 2 and at column 1, so the wanted columns 1 and 0 cannot be reached.
    const RespaceCase cases[] = {
        {"adds spaces after the indentation", "\tx", 1, 10, "\t  x"},
        {"drops spaces", "    x", 4, 2, "  x"},
        {"a tab reaching past the column gives way to spaces", "  \tx", 3, 6, "      x"},
        {"keeps a tab that ends by the column", "\t\tx", 2, 8, "\tx"},
        {"text in the way refuses", "ab   x", 5, 1, std::nullopt},
        {"a Cyrillic letter is no blank", "\xD0\xBF  x", 4, 0, std::nullopt},
    };
    for (const RespaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Respaced(c.line, c.byte, c.column, 8), c.result);
    }
}

TEST(Indentation, WordColumnsOfTheLineAbove) {
    const std::string line = "  <td>\tx \xD0\xBF";  // words at columns 2, 8 and 10
    // Both searches are strict: a start column that is itself a word's column is never the answer.
    // Results are columns, so x is at 8 although it is byte 7.
    EXPECT_EQ(NextWordColumn(line, 0, 8), 2);
    EXPECT_EQ(NextWordColumn(line, 2, 8), 8) << "from a word, the next one";
    EXPECT_EQ(NextWordColumn(line, 8, 8), 10);
    EXPECT_EQ(NextWordColumn(line, 10, 8), std::nullopt) << "the last word reaches the end";
    EXPECT_EQ(PrevWordColumn(line, 10, 8), 8);
    EXPECT_EQ(PrevWordColumn(line, 3, 8), 2);
    EXPECT_EQ(PrevWordColumn(line, 2, 8), std::nullopt);
    EXPECT_EQ(IndentWidth("\t  x", 8), 10);
}

}  // namespace
