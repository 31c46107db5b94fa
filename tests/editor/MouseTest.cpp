#include <gtest/gtest.h>

#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolTip>

#include "HTMLHighlighter.h"
#include "KeyScript.h"

namespace {

struct ClickCase {
    const char* name;
    std::string line;
    bool html;
    int clickedByte;
    std::string selected;
};

TEST(Mouse, DoubleClickSelectsTheWordAroundThePointer) {
    const ClickCase cases[] = {
        {"abc of abc_def with HTML", "abc_def", true, 1, "abc"},
        {"def of abc_def with HTML", "abc_def", true, 5, "def"},
        {"the underscore belongs to the word before", "abc_def", true, 3, "abc"},
        {"td inside <td>", "<td>", true, 2, "td"},
        {"without a highlighter every byte from ! up", "x <td>abc_def y", false, 9, "<td>abc_def"},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        THTMLHighlighter html(nullptr);
        TKeyArea a({c.line});
        if (c.html) a.area.SetHighlighter(&html);
        QTest::mouseDClick(a.area.viewport(), Qt::LeftButton, {}, Cell(a.area, {0, c.clickedByte}));
        EXPECT_EQ(a.area.Buffer().SelectedText(), c.selected);
    }
}

TEST(Mouse, ClickPlacesTheCaretAndShiftClickExtendsTheSelection) {
    TKeyArea a({"one two", "three"});
    QTest::mouseClick(a.area.viewport(), Qt::LeftButton, {}, Cell(a.area, {0, 4}));
    EXPECT_EQ(a.Selection().Caret, (TBufferCoord{0, 4}));
    QTest::mouseClick(a.area.viewport(), Qt::LeftButton, Qt::ShiftModifier, Cell(a.area, {1, 2}));
    EXPECT_EQ(a.Selection().Anchor, (TBufferCoord{0, 4}));
    EXPECT_EQ(a.Selection().Caret, (TBufferCoord{1, 2}));
    EXPECT_EQ(a.area.Buffer().SelectedText(), "two\nth");
}

// A point on line 0 at cells from the first column: 1.5 is the middle of
// the second cell.
QPoint AtCells(TEditArea& area, double cells) {
    const int x =
        TEditArea::GutterWidth + TEditArea::TextOffset + static_cast<int>(cells * area.CharWidth());
    return {x, area.LineHeight() / 2};
}

struct PlaceCase {
    const char* name;
    std::string line;
    double cells;
    int byte;
};

TEST(Mouse, AClickPlacesTheCaretAtTheNearerEdgeOfTheCharacterUnderIt) {
    const PlaceCase cases[] = {
        {"left of the middle of a letter", "ab", 0.25, 0},
        {"right of it", "ab", 0.75, 1},
        {"the left cell of an ideograph", "\xE4\xB8\xAD\xE6\x96\x87", 0.75, 0},
        {"its right cell", "\xE4\xB8\xAD\xE6\x96\x87", 1.25, 3},
        {"the right cell of the second", "\xE4\xB8\xAD\xE6\x96\x87", 3.75, 6},
        {"right of the middle of a letter with its mark", "e\xCC\x81x", 0.75, 3},
        {"the first half of a tab", "\tx", 3.75, 0},
        {"its second half", "\tx", 4.25, 1},
        {"virtual space", "ab", 4.75, 5},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        TKeyArea a({c.line});
        QTest::mouseClick(a.area.viewport(), Qt::LeftButton, {}, AtCells(a.area, c.cells));
        EXPECT_EQ(a.Selection().Caret, (TBufferCoord{0, c.byte}));
    }
}

TEST(Mouse, EitherHalfOfASelectedWideCharacterDragsIt) {
    for (double half : {0.25, 1.25}) {
        SCOPED_TRACE(half);
        TKeyArea a({"\xE4\xB8\xAD\xE6\x96\x87x"});
        a.Select({{0, 0}, {0, 3}});
        QWidget* viewport = a.area.viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, AtCells(a.area, half));
        QTest::mouseMove(viewport, AtCells(a.area, 4.75));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, AtCells(a.area, 4.75));
        EXPECT_EQ(a.area.Lines().GetLine(0), "\xE6\x96\x87x\xE4\xB8\xAD");
    }
}

struct DragCase {
    const char* name;
    std::vector<std::string> lines;
    TSel selection;
    const char* modeKeys;
    TBufferCoord from;
    TBufferCoord to;
    Qt::KeyboardModifiers atDrop;
    std::vector<std::string> after;
    TSel selectionAfter;
};

TEST(Mouse, DraggingTheSelectionMovesOrCopiesItAndUndoesAsOneStep) {
    const DragCase cases[] = {
        {"moved to the line end",
         {"abc def"},
         {{0, 0}, {0, 3}},
         "",
         {0, 1},
         {0, 7},
         {},
         {" defabc"},
         {{0, 4}, {0, 7}}},
        {"moved to the next line",
         {"one two", "three"},
         {{0, 4}, {0, 7}},
         "",
         {0, 5},
         {1, 0},
         {},
         {"one ", "twothree"},
         {{1, 0}, {1, 3}}},
        {"copied with Ctrl at the drop",
         {"abc def"},
         {{0, 0}, {0, 3}},
         "",
         {0, 1},
         {0, 7},
         Qt::ControlModifier,
         {"abc defabc"},
         {{0, 7}, {0, 10}}},
        {"whole lines moved below",
         {"a", "b", "c"},
         {{0, 0}, {0, 1}},
         "Ctrl+Shift+L",
         {0, 0},
         {2, 0},
         {},
         {"b", "a", "c"},
         {{1, 0}, {2, 0}}},
        {"a column block moved right",
         {"ab-", "cd-"},
         {{0, 0}, {1, 1}},
         "Ctrl+Shift+C",
         {0, 0},
         {0, 3},
         {},
         {"b-a", "d-c"},
         {{0, 2}, {1, 3}}},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        TKeyArea a(c.lines);
        a.Select(c.selection);
        a.Press(c.modeKeys);
        Drag(a.area, c.from, c.to, c.atDrop);
        EXPECT_EQ(LinesOf(a.area.Lines()), c.after);
        EXPECT_EQ(a.Selection().Anchor, c.selectionAfter.Anchor);
        EXPECT_EQ(a.Selection().Caret, c.selectionAfter.Caret);
        a.Press("Ctrl+Z");
        EXPECT_EQ(LinesOf(a.area.Lines()), c.lines);
        EXPECT_EQ(a.Selection().Anchor, c.selection.Anchor);
        EXPECT_EQ(a.Selection().Caret, c.selection.Caret);
        a.Press("Ctrl+Shift+Z");
        EXPECT_EQ(LinesOf(a.area.Lines()), c.after);
        EXPECT_EQ(a.Selection().Caret, c.selectionAfter.Caret);
    }
}

TEST(Mouse, ClickInsideTheSelectionWithoutDraggingPlacesTheCaret) {
    TKeyArea a({"abc def"});
    a.Select({{0, 0}, {0, 3}});
    QTest::mouseClick(a.area.viewport(), Qt::LeftButton, {}, Cell(a.area, {0, 2}));
    EXPECT_EQ(a.Selection().Anchor, (TBufferCoord{0, 2}));
    EXPECT_EQ(a.Selection().Caret, (TBufferCoord{0, 2}));
    EXPECT_EQ(a.area.Lines().GetLine(0), "abc def");
}

TEST(Mouse, WithoutDragDropEditingAPressInTheSelectionStartsANewOne) {
    TKeyArea a({"abc def"});
    a.area.Options().DragDropEditing = false;
    a.Select({{0, 0}, {0, 3}});
    Drag(a.area, {0, 1}, {0, 6}, {});
    EXPECT_EQ(a.area.Lines().GetLine(0), "abc def");
    EXPECT_EQ(a.Selection().Anchor, (TBufferCoord{0, 1}));
    EXPECT_EQ(a.Selection().Caret, (TBufferCoord{0, 6}));
}

// The middle of the vertical scroll bar's slider.
QPoint SliderCentre(QScrollBar& bar) {
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    return bar.style()
        ->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar)
        .center();
}

TEST(Mouse, DraggingTheScrollBarShowsTheTopLineInAHint) {
    TKeyArea a(std::vector<std::string>(200, "line"));
    a.area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&a.area));
    QScrollBar& bar = *a.area.verticalScrollBar();
    const QPoint grip = SliderCentre(bar);
    QTest::mousePress(&bar, Qt::LeftButton, {}, grip);
    QTest::mouseMove(&bar, grip + QPoint(0, 60));
    ASSERT_GT(a.area.TopLine(), 0) << "the drag scrolled";
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Верхняя строка: %1").arg(a.area.TopLine() + 1));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, grip + QPoint(0, 60));
    EXPECT_FALSE(QToolTip::isVisible());
}

TEST(Mouse, NoScrollHintWhenTheOptionIsOff) {
    TKeyArea a(std::vector<std::string>(200, "line"));
    a.area.Options().ShowScrollHint = false;
    a.area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&a.area));
    QScrollBar& bar = *a.area.verticalScrollBar();
    const QPoint grip = SliderCentre(bar);
    QTest::mousePress(&bar, Qt::LeftButton, {}, grip);
    QTest::mouseMove(&bar, grip + QPoint(0, 60));
    EXPECT_FALSE(QToolTip::isVisible());
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, grip + QPoint(0, 60));
}

}  // namespace
