/*
 * Drives a text area with scripted keys and simulated mouse events and compares its selection with
 * what the X primary selection then offers, in both directions: selecting must offer text, and a
 * middle click must paste it. Each test builds its own areas, but the clipboard belongs to the
 * whole process, so the fixture empties the selection before every test. Places are zero-based
 * line and column pairs.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "KeyScript.h"

// The primary selection exists only on a real display, here an X server.

namespace {

std::string Primary() {
    return QApplication::clipboard()->text(QClipboard::Selection).toStdString();
}

class PrimarySelection : public ::testing::Test {
  protected:
    // A failed assertion here keeps the test body from running, so no test goes on without a
    // primary selection.
    void SetUp() override {
        ASSERT_TRUE(QApplication::clipboard()->supportsSelection())
            << "the platform " << QGuiApplication::platformName().toStdString()
            << " has no primary selection; run under with-display.sh";
        QApplication::clipboard()->clear(QClipboard::Selection);
    }
};

TEST_F(PrimarySelection, SelectingOffersTheTextAndFollowsTheSelectionAsItGrows) {
    TKeyArea a({"one two", "three"});
    a.Press("Shift+End");
    EXPECT_EQ(Primary(), "one two");
    // This pointer is only compared, never followed: a new offer would replace the object behind
    // it.
    const QMimeData* offered = QApplication::clipboard()->mimeData(QClipboard::Selection);
    a.Press("Shift+Down");
    EXPECT_EQ(Primary(), "one two\nthree");
    EXPECT_EQ(QApplication::clipboard()->mimeData(QClipboard::Selection), offered)
        << "a selection that grows is followed where it lies, not copied out anew";

    QWidget* viewport = a.area.viewport();
    a.Press("Ctrl+End");
    // Dragging from column 0 to column 3 covers columns 0 to 2 of "three", hence "thr".
    QTest::mousePress(viewport, Qt::LeftButton, {}, Cell(a.area, {1, 0}));
    QTest::mouseMove(viewport, Cell(a.area, {1, 3}));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, Cell(a.area, {1, 3}));
    EXPECT_EQ(Primary(), "thr");

    QTest::mouseClick(viewport, Qt::LeftButton, {}, Cell(a.area, {0, 1}));
    // Without this check the next one could pass merely because "thr" was still selected.
    ASSERT_EQ(a.area.Buffer().SelectedText(), "");
    EXPECT_EQ(Primary(), "thr") << "the last selection stays offered";
}

TEST_F(PrimarySelection, WhatWasOfferedStaysAsSelectedWhenTheDocumentChanges) {
    TKeyArea a({"one two", "three"});
    QTest::mouseDClick(a.area.viewport(), Qt::LeftButton, {}, Cell(a.area, {0, 5}));
    ASSERT_EQ(Primary(), "two");
    // Typing replaces the selected "two", so an offer still read from the document would now be
    // wrong.
    a.Press("[X]");
    EXPECT_EQ(LinesOf(a.area.Lines()), (std::vector<std::string>{"one X", "three"}));
    EXPECT_EQ(Primary(), "two");
    a.Press("Ctrl+A Ctrl+Shift+L");
    EXPECT_EQ(Primary(), "one X\nthree\n") << "whole lines, in their mode";
}

struct MiddleClickCase {
    const char* name;
    QString otherProgram;  // put on the primary selection first, when not empty
    bool selectFirstWord;  // select "one" by a double click first
    TBufferCoord clicked;
    std::vector<std::string> after;
    TBufferCoord caret;
};

TEST_F(PrimarySelection, AMiddleClickPastesItAtTheClickedPlaceAsOneStep) {
    const MiddleClickCase cases[] = {
        {"another program's text",
         QStringLiteral("paste"),
         false,
         {1, 2},
         {"one two", "thpasteree"},
         {1, 7}},
        {"our own selection, somewhere else", {}, true, {1, 5}, {"one two", "threeone"}, {1, 8}},
        {"lines of another program",
         QStringLiteral("a\nb"),
         false,
         {0, 3},
         {"onea", "b two", "three"},
         {1, 1}},
    };
    for (const MiddleClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The clipboard is not emptied between cases, so each must make its own offer, which
        // replaces the one before.
        TKeyArea a({"one two", "three"});
        if (!c.otherProgram.isEmpty())
            QApplication::clipboard()->setText(c.otherProgram, QClipboard::Selection);
        if (c.selectFirstWord)
            QTest::mouseDClick(a.area.viewport(), Qt::LeftButton, {}, Cell(a.area, {0, 1}));
        QTest::mouseClick(a.area.viewport(), Qt::MiddleButton, {}, Cell(a.area, c.clicked));
        EXPECT_EQ(LinesOf(a.area.Lines()), c.after);
        EXPECT_EQ(a.Selection().Caret, c.caret);
        a.Press("Ctrl+Z");
        EXPECT_EQ(LinesOf(a.area.Lines()), (std::vector<std::string>{"one two", "three"}));
        // One undo must have used up the history, even where the paste split a line.
        EXPECT_FALSE(a.area.Buffer().UndoHistory().CanUndo());
    }
}

TEST_F(PrimarySelection, AMiddleClickWithNothingOfferedChangesNothing) {
    TKeyArea a({"one two"});
    QTest::mouseClick(a.area.viewport(), Qt::MiddleButton, {}, Cell(a.area, {0, 3}));
    EXPECT_EQ(LinesOf(a.area.Lines()), std::vector<std::string>{"one two"});
    EXPECT_FALSE(a.area.Buffer().UndoHistory().CanUndo());
}

}  // namespace
