/*
 * Sends mouse events to an editing area and checks the caret, selection, text and scrolling that
 * result. Most tests build a fresh area, turn a buffer place or a cell count into a viewport
 * point, send the press, move and release, and then read the buffer. The scroll hint tests need a
 * window on screen, and the auto-scroll test needs the event loop to run while the button is held.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolTip>

#include "HTMLHighlighter.h"
#include "KeyScript.h"

namespace {

// Here clickedByte counts bytes, not letters: in the Russian row "<p>" takes three bytes and each
// letter two, so byte 5 is the second letter of the word.
struct ClickCase {
    const char* name;
    std::string line;
    bool html;
    int clickedByte;
    std::string selected;
};

TEST(Mouse, DoubleClickSelectsTheWordAroundThePointer) {
    // With HTML attached the underscore ends a word and a click on it takes the word to its left.
    // Without a highlighter only the spaces bound the word, so byte 9, the same underscore,
    // selects the whole run from "<" to "f".
    const ClickCase cases[] = {
        {"abc of abc_def with HTML", "abc_def", true, 1, "abc"},
        {"def of abc_def with HTML", "abc_def", true, 5, "def"},
        {"the underscore belongs to the word before", "abc_def", true, 3, "abc"},
        {"td inside <td>", "<td>", true, 2, "td"},
        {"a Russian word with HTML", "<p>Справочная страница man</p>", true, 5, "Справочная"},
        {"a Ukrainian word stops at the apostrophe", "п'ять", true, 3, "ять"},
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
    // Shift keeps the anchor of the plain click and moves only the caret, here across a line
    // break, which the selected text shows as "\n".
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
    // The middle is that of the whole character, not of one cell. An ideograph is two cells wide,
    // so its middle is at 1 and that of the second at 3; the tab fills eight cells and turns at 4.
    // A letter and its combining mark share a cell and are passed together, three bytes at once.
    // Past the end of the text each cell counts as one byte, so 4.75 rounds to 5 on a line of two
    // bytes.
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
        // The line is five cells wide, 2 + 2 + 1, so 4.75 is right of the middle of "x" and the
        // drop falls at the line end.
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
    // The drop place is given in the text before the move, and the selection afterwards in the
    // text that results. Moving "abc" to byte 7 first takes three bytes out in front of it, so the
    // text lands at 4 to 7; a copy takes nothing out and lands at 7 to 10. The column block shifts
    // in the same way, from column 3 to 2, on both lines.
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
        // The mode keys come after Select so that they turn this selection into a line or column
        // one. An empty string has no steps and leaves the mode alone.
        a.Press(c.modeKeys);
        Drag(a.area, c.from, c.to, c.atDrop);
        EXPECT_EQ(LinesOf(a.area.Lines()), c.after);
        EXPECT_EQ(a.Selection().Anchor, c.selectionAfter.Anchor);
        EXPECT_EQ(a.Selection().Caret, c.selectionAfter.Caret);
        // A move both removes and inserts text, and this single undo has to take back both, along
        // with the selection as it was before the drag.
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
    // The point lies inside the selection, where a press could also begin a drag. With no move
    // before the release it counts as a click, so the old selection goes and the text stays.
    QTest::mouseClick(a.area.viewport(), Qt::LeftButton, {}, Cell(a.area, {0, 2}));
    EXPECT_EQ(a.Selection().Anchor, (TBufferCoord{0, 2}));
    EXPECT_EQ(a.Selection().Caret, (TBufferCoord{0, 2}));
    EXPECT_EQ(a.area.Lines().GetLine(0), "abc def");
}

TEST(Mouse, WithoutDragDropEditingAPressInTheSelectionStartsANewOne) {
    TKeyArea a({"abc def"});
    a.area.Options().DragDropEditing = false;
    a.Select({{0, 0}, {0, 3}});
    // With the option on, this gesture would drag "abc"; with it off, the press sets a new anchor
    // at 1 and the move takes the caret to 6.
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
    // Two hundred lines are far more than fit in the area, so the bar has a range to drag through.
    TKeyArea a(std::vector<std::string>(200, "line"));
    a.area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&a.area));
    QScrollBar& bar = *a.area.verticalScrollBar();
    const QPoint grip = SliderCentre(bar);
    QTest::mousePress(&bar, Qt::LeftButton, {}, grip);
    QTest::mouseMove(&bar, grip + QPoint(0, 60));
    // An assertion that stops the test, because the hint's text proves little if the view is still
    // at the first line.
    ASSERT_GT(a.area.TopLine(), 0) << "the drag scrolled";
    EXPECT_TRUE(QToolTip::isVisible());
    // TopLine counts from zero and the hint from one, so a top line of 12 reads as 13.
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
    // QToolTip is shared by the whole application, so a tip left open by an earlier test would
    // fail this one too.
    EXPECT_FALSE(QToolTip::isVisible());
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, grip + QPoint(0, 60));
}

}  // namespace

namespace {

struct TripleClickCase {
    const char* name;
    TBufferCoord second;  // where the third click lands, after a double click at {0, 5}
    QPoint nudge;         // pixels off that cell
    std::string selected;
    TSel after;
};

TEST(Mouse, ATripleClickSelectsTheLineWithItsBreak) {
    // Taking the line with its break puts the caret at the start of the next line, {1, 0}. A few
    // pixels of drift still count as the same spot, while a click on another line starts afresh
    // and leaves a bare caret.
    const TripleClickCase cases[] = {
        {"on the same spot", {0, 5}, {}, "one two\n", {{0, 0}, {1, 0}}},
        {"a hand's tremor off", {0, 5}, {2, 1}, "one two\n", {{0, 0}, {1, 0}}},
        {"far away it is a plain click", {1, 2}, {}, "", {{1, 2}}},
    };
    for (const TripleClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        TKeyArea a({"one two", "three"});
        QWidget* viewport = a.area.viewport();
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, Cell(a.area, {0, 5}));
        // The third click means something only after a double click that worked, so the test stops
        // here if the word is not selected.
        ASSERT_EQ(a.area.Buffer().SelectedText(), "two");
        QTest::mouseClick(viewport, Qt::LeftButton, {}, Cell(a.area, c.second) + c.nudge);
        EXPECT_EQ(a.area.Buffer().SelectedText(), c.selected);
        EXPECT_EQ(a.Selection().Anchor, c.after.Anchor);
        EXPECT_EQ(a.Selection().Caret, c.after.Caret);
    }
}

TEST(Mouse, ATripleClickOnTheLastLineSelectsToItsEnd) {
    TKeyArea a({"one", "two three"});
    QWidget* viewport = a.area.viewport();
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, Cell(a.area, {1, 1}));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, Cell(a.area, {1, 1}));
    EXPECT_EQ(a.Selection().Anchor, (TBufferCoord{1, 0}));
    // No line follows to hold the caret, so the selection ends after the nine bytes of "two
    // three".
    EXPECT_EQ(a.Selection().Caret, (TBufferCoord{1, 9}));
}

// Waits until done holds, at most a few seconds, letting timers fire.
template <class Done>
bool WaitFor(Done&& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 5000) QTest::qWait(20);
    // Asked once more after the time limit, so a condition that came true during the last wait
    // still counts.
    return done();
}

struct AutoScrollCase {
    const char* name;
    int startTop;
    TBufferCoord pressed;
    int beyond;  // pixels below the viewport, or above it when negative
};

TEST(Mouse, ASelectionDraggedBeyondTheTextScrollsOnWhileTheButtonIsHeld) {
    // Both rows press on the third visible line, two below the top line, so the pointer starts
    // well inside the text.
    const AutoScrollCase cases[] = {
        {"below the text, down", 0, {2, 1}, 5},
        {"above the text, up", 150, {152, 1}, -5},
    };
    for (const AutoScrollCase& c : cases) {
        SCOPED_TRACE(c.name);
        TKeyArea a(std::vector<std::string>(200, "text"));
        QWidget* viewport = a.area.viewport();
        a.area.verticalScrollBar()->setValue(c.startTop);
        QTest::mousePress(viewport, Qt::LeftButton, {}, Cell(a.area, c.pressed));
        const int y = c.beyond > 0 ? viewport->height() + c.beyond : c.beyond;
        QTest::mouseMove(viewport, QPoint(100, y));
        // The move itself may already scroll, so the count starts after it. No mouse event is sent
        // while waiting, so the six further lines must come from the held button alone.
        const int moved = a.area.TopLine();
        const int goal = c.beyond > 0 ? moved + 6 : moved - 6;
        EXPECT_TRUE(WaitFor([&] {
            return c.beyond > 0 ? a.area.TopLine() >= goal : a.area.TopLine() <= goal;
        })) << "the view stood at line "
            << a.area.TopLine() << " after the pointer left at line " << moved;
        EXPECT_EQ(a.Selection().Anchor, c.pressed);
        const int caretLine = a.Selection().Caret.Line;
        EXPECT_TRUE(c.beyond > 0 ? caretLine >= a.area.TopLine() + a.area.LinesInWindow() - 1
                                 : caretLine == a.area.TopLine())
            << "the selection ends at the edge the pointer is beyond, line " << caretLine;

        QTest::mouseMove(viewport, QPoint(100, viewport->height() / 2));
        const int inside = a.area.TopLine();
        // The button is still down here, so only the pointer's return over the text can have
        // stopped the scrolling.
        QTest::qWait(200);
        EXPECT_EQ(a.area.TopLine(), inside) << "back over the text it stops";

        // Out beyond the edge again, so that the release happens where scrolling would go on and
        // is the only thing that can end it.
        QTest::mouseMove(viewport, QPoint(100, y));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(100, y));
        const int released = a.area.TopLine();
        QTest::qWait(200);
        EXPECT_EQ(a.area.TopLine(), released) << "letting go stops it";
    }
}

}  // namespace
