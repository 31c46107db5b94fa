/*
 * Drives an editing area with scripted keys and mouse drags and checks what they leave behind. A
 * script is split into steps, each step is sent as key events, and the text and selection are
 * compared after the keys, after undo and after redo. The mouse helpers turn buffer places into
 * viewport points.
 */
#include "KeyScript.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <optional>

#include "HTMLHighlighter.h"
#include "KeyPress.h"

std::vector<std::string> LinesOf(const TLineStore& store) {
    std::vector<std::string> lines;
    for (int i = 0; i < store.Count(); ++i) lines.emplace_back(store.GetLine(i));
    return lines;
}

TKeyArea::TKeyArea(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) area.Lines().Add(line);
    area.resize(480, 296);
}

std::vector<std::string> TKeyArea::Steps(std::string_view script) {
    std::vector<std::string> steps;
    size_t at = 0;
    while ((at = script.find_first_not_of(' ', at)) != script.npos) {
        // A bracketed step runs to its closing bracket, so the spaces in it are typed: "[a b]
        // Ctrl+Z" gives "[a b]" and "Ctrl+Z". For a last step without a bracket, end is npos,
        // which takes the rest and ends the loop.
        const size_t end = script[at] == '[' ? script.find(']', at) + 1 : script.find(' ', at);
        steps.emplace_back(script.substr(at, end - at));
        at = end;
    }
    return steps;
}

void TKeyArea::Step(const std::string& step) { PressKey(area, step); }

QPoint Cell(TEditArea& area, TBufferCoord place) {
    return area.PointOf(place) + QPoint(1, area.LineHeight() / 2);
}

// Press and move carry no modifiers, so a key held only at the drop is what the area has to
// notice.
void Drag(TEditArea& area, TBufferCoord from, TBufferCoord to, Qt::KeyboardModifiers atDrop) {
    QWidget* viewport = area.viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, Cell(area, from));
    QTest::mouseMove(viewport, Cell(area, to));
    QTest::mouseRelease(viewport, Qt::LeftButton, atDrop, Cell(area, to));
}

void TKeyArea::Press(std::string_view script) {
    for (const std::string& step : Steps(script)) Step(step);
}

void TKeyArea::Select(const TSel& selection) {
    area.Buffer().Select(selection.Anchor, selection.Caret);
}

TSel TKeyArea::Selection() {
    return {area.Buffer().Selection().Anchor(), area.Buffer().Selection().Caret()};
}

namespace {

void ExpectSelection(TKeyArea& a, const TSel& expected, const char* when) {
    EXPECT_EQ(a.Selection().Anchor, expected.Anchor) << "anchor " << when;
    EXPECT_EQ(a.Selection().Caret, expected.Caret) << "caret " << when;
}

void RunKeyCase(const TKeyCase& c) {
    // Declared before the area, which is given its address, so that it is destroyed after it.
    THTMLHighlighter html(nullptr);
    TKeyArea a(c.lines);
    if (c.html) a.area.SetHighlighter(&html);
    // The clipboard is shared by the whole application, so a case that pastes without setting or
    // copying text first depends on earlier cases.
    if (c.clipboard) QApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
    a.Select(c.start);
    TUndoStack& history = a.area.Buffer().UndoHistory();
    std::optional<TSel> beforeChange;
    TSel afterChange = c.start;
    for (const std::string& step : TKeyArea::Steps(c.keys)) {
        const TSel before = a.Selection();
        const std::vector<std::string> text = LinesOf(a.area.Lines());
        a.Step(step);
        // Steps that only move the caret are passed over. For "Right [x] Left", beforeChange is
        // the selection after Right and afterChange the one before Left.
        if (text == LinesOf(a.area.Lines())) continue;
        if (!beforeChange) beforeChange = before;
        afterChange = a.Selection();
    }
    EXPECT_EQ(LinesOf(a.area.Lines()), c.after);
    ExpectSelection(a, c.end, "after the keys");
    EXPECT_EQ(a.area.Buffer().Selection().Mode(), c.mode);
    if (c.undoSteps == 0) {
        EXPECT_FALSE(history.CanUndo()) << "no text changed, so nothing to undo";
        return;
    }
    for (int i = 0; i < c.undoSteps; ++i) {
        // Asked before each undo, so too few steps fail here and too many fail after the loop.
        EXPECT_TRUE(history.CanUndo()) << "fewer undo steps than " << c.undoSteps;
        a.Press(i % 2 ? "Alt+Backspace" : "Ctrl+Z");
    }
    EXPECT_FALSE(history.CanUndo()) << "more undo steps than " << c.undoSteps;
    EXPECT_EQ(LinesOf(a.area.Lines()), c.lines) << "after undo";
    if (beforeChange) ExpectSelection(a, *beforeChange, "after undo");
    for (int i = 0; i < c.undoSteps; ++i) a.Press(i % 2 ? "Alt+Shift+Backspace" : "Ctrl+Shift+Z");
    EXPECT_EQ(LinesOf(a.area.Lines()), c.after) << "after redo";
    ExpectSelection(a, afterChange, "after redo");
}

}  // namespace

void RunKeyCases(const std::vector<TKeyCase>& cases) {
    for (const TKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunKeyCase(c);
    }
}
