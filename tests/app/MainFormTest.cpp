/*
 * Checks the main window as the program leaves it at start-up: its document, dialogs, geometry,
 * highlighter, menus and About window. The tests that run in this process each build a TProgram
 * and look at the form through it. Where real geometry or focus matters, the form is shown and
 * waited for first. The About test sets up its answer before the command, since a modal window
 * holds the caller, and the closing test uses child processes because it is the end of a whole
 * program that it watches.
 */
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <vector>

#include "AboutForm.h"
#include "ChildProcess.h"
#include "EditArea.h"
#include "HTMLHighlighter.h"
#include "ModalAnswer.h"
#include "ProgramFixture.h"

namespace {

TEST(StartUp, LeavesOneLineWithTheCaretAtTheTopNoHistoryAndCrLfLineEnds) {
    TProgram program;
    TEditArea& area = *program.Main().EditArea1;
    EXPECT_EQ(LinesOf(area.Lines()), std::vector<std::string>{"EditArea1"});
    EXPECT_EQ(area.Buffer().Caret(), (TBufferCoord{0, 0}));
    EXPECT_TRUE(area.Buffer().Selection().IsEmpty());
    EXPECT_FALSE(area.Buffer().UndoHistory().CanUndo());
    EXPECT_FALSE(area.Buffer().UndoHistory().CanRedo());
    EXPECT_TRUE(area.Lines().CrLfLineEnds());
}

TEST(StartUp, MakesTheAboutWindowHiddenAndTheDialogsBlank) {
    TProgram program;
    // Fatal on failure, since the next line goes through the pointer.
    ASSERT_NE(Form2, nullptr);
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_EQ(program.Main().OpenDialog1->Title(), QStringLiteral("Открыть существующий файл"));
    EXPECT_EQ(program.Main().SaveDialog1->Title(), QStringLiteral("Сохранить файл как"));
    EXPECT_TRUE(program.Main().OpenDialog1->FileName().isEmpty());
    EXPECT_TRUE(program.Main().SaveDialog1->FileName().isEmpty());
}

TEST(MainWindow, IsCentredWithItsCaptionIconSizeAndTheEditingAreaFocused) {
    TProgram program;
    TForm1& form = program.Main();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Velmora 2009 Beta"));
    EXPECT_EQ(form.size(), QSize(480, 316));
    const QPoint screenCentre = form.screen()->availableGeometry().center();
    // The distance adds both axes, so being one pixel off across or down passes but one pixel off
    // in both fails. That leaves room for the integer rounding of QRect::center().
    EXPECT_LE((form.frameGeometry().center() - screenCentre).manhattanLength(), 1);
    EXPECT_EQ(form.focusWidget(), form.EditArea1);
    const QImage icon = form.windowIcon().pixmap(256, 256).toImage();
    // Images of different formats do not compare as equal, so both sides are brought to RGB32
    // first, which also leaves alpha out of the comparison.
    EXPECT_EQ(icon.convertToFormat(QImage::Format_RGB32),
              QImage(QStringLiteral(":/icon.png")).convertToFormat(QImage::Format_RGB32));
}

TEST(MainWindow, EditingAreaFillsTheWindowBelowTheMenuBarAndFollowsItsSize) {
    TProgram program;
    TForm1& form = program.Main();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The area starts below a menu bar 20 pixels high and takes the rest: 20 + 296 = 316, the
    // height of the window.
    EXPECT_EQ(form.EditArea1->geometry(), QRect(0, 20, 480, 296));
    form.resize(640, 420);
    QApplication::processEvents();
    // The width follows the window and the height is again what the bar leaves: 420 - 20 = 400.
    EXPECT_EQ(form.EditArea1->geometry(), QRect(0, 20, 640, 400));
}

// The runs painted on the first line, as the screen gets them.
std::vector<TTextRun> PaintedRuns(TEditArea& area) {
    std::vector<TTextRun> runs;
    // The hook writes into a local vector by reference, so it has to be taken off again before
    // this function returns.
    area.OnPaintRun = [&runs](const TPaintedRun& painted) {
        if (painted.Line == 0) runs.push_back(painted.Run);
    };
    area.resize(480, 296);
    // Grabbing paints the viewport at once, even when the form was never shown, so the runs are
    // complete when the call returns.
    area.viewport()->grab();
    area.OnPaintRun = nullptr;
    return runs;
}

// Enabled() being false does not mean plain painting: the tag name must still come out in the key
// colour.
TEST(MainWindow, HighlighterIsAttachedDisabledAndColoursAllTheSame) {
    TProgram program;
    TForm1& form = program.Main();
    THTMLHighlighter& highlighter = *form.HTMLHighlighter1;
    EXPECT_EQ(form.EditArea1->Highlighter(), &highlighter);
    EXPECT_FALSE(highlighter.Enabled());
    EXPECT_EQ(highlighter.DefaultFilter(), "Документ HTML (*.htm,*.html)|*.htm;*.html");

    // The start-up line is ordinary text: one run in the area's own colours.
    const TTextRun plain{0, 9, clWindowText, TEditArea::DefaultColor, {}};
    // Comparing whole vectors also rules out any further run; 9 is the length of EditArea1.
    EXPECT_EQ(PaintedRuns(*form.EditArea1), std::vector<TTextRun>{plain});

    form.EditArea1->Lines().SetLine(0, "<b>EditArea1</b>");
    const std::vector<TTextRun> runs = PaintedRuns(*form.EditArea1);
    // In the new line column 0 holds the bracket and column 1 the b, so the tag name's run must
    // begin at 1.
    const bool tagNameColoured = std::any_of(runs.begin(), runs.end(), [&](const TTextRun& run) {
        return run.Begin == 1 && run.Foreground == highlighter.KeyAttri()->Foreground();
    });
    EXPECT_TRUE(tagNameColoured);
}

// One expected menu. Pointers to members let the table name the form's fields without a form, and
// they are applied to the real one in the loop. Items and Captions are matched by index, so they
// must stay equally long.
struct MenuCase {
    QMenu* TForm1::*Menu;
    QString Caption;
    std::vector<QAction * TForm1::*> Items;
    QStringList Captions;
};

TEST(MainMenu, HasExactlyTheItemsCaptionsAndOrderWithNoShortcutsOrSeparators) {
    TProgram program;
    TForm1& form = program.Main();
    const std::vector<MenuCase> menus = {
        {&TForm1::MenuItem1,
         QStringLiteral("&Файл"),
         {&TForm1::MenuItem3, &TForm1::MenuItem4, &TForm1::MenuItem5, &TForm1::MenuItem6,
          &TForm1::MenuItem7},
         {QStringLiteral("&Создать"), QStringLiteral("&Открыть"), QStringLiteral("&Сохранить"),
          QStringLiteral("&Сохранить как..."), QStringLiteral("&Выход")}},
        {&TForm1::MenuItem2,
         QStringLiteral("&Справка"),
         {&TForm1::MenuItem8},
         {QStringLiteral("&О Программе")}},
    };
    const QList<QAction*> bar = form.MainMenu1->actions();
    // Fatal, because the loop indexes the bar by the table's positions; the same holds for the
    // items of each submenu below.
    ASSERT_EQ(bar.size(), static_cast<int>(menus.size()));
    for (std::size_t m = 0; m < menus.size(); ++m) {
        const MenuCase& menu = menus[m];
        SCOPED_TRACE(menu.Caption.toStdString());
        QMenu* submenu = form.*menu.Menu;
        // Comparing actions by identity checks the order of the menus as well as their presence.
        EXPECT_EQ(bar[m], submenu->menuAction());
        EXPECT_EQ(submenu->title(), menu.Caption);
        const QList<QAction*> items = submenu->actions();
        ASSERT_EQ(items.size(), static_cast<int>(menu.Items.size()));
        for (std::size_t i = 0; i < menu.Items.size(); ++i) {
            EXPECT_EQ(items[i], form.*menu.Items[i]);
            EXPECT_EQ(items[i]->text(), menu.Captions[i]);
            EXPECT_FALSE(items[i]->isSeparator());
            EXPECT_TRUE(items[i]->shortcut().isEmpty());
            EXPECT_EQ(items[i]->menu(), nullptr);
        }
    }
}

TEST(MainMenu, AboutShowsTheAboutWindowModallyAndReturnsWithTheDocumentUntouched) {
    TProgram program;
    TForm1& form = program.Main();
    form.show();
    TModalAnswer answer([](QWidget& modal) {
        EXPECT_EQ(&modal, Form2);
        EXPECT_TRUE(Form2->isModal());
        Form2->Button1->click();
    });
    // Does not return until the About window closes, so the click has to come from the answer set
    // up above.
    form.MenuItem8->trigger();
    // Without this, a window that never opened would pass unnoticed, as the checks inside the
    // answer would not have run.
    EXPECT_TRUE(answer.Answered());
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_EQ(LinesOf(program.Lines()), std::vector<std::string>{"EditArea1"});
}

// Exit and the title bar's close button both end the event loop, asking
// nothing about the unsaved text, with the About window still in existence.
TEST(ProgramEnd, ClosingTheMainWindowEndsTheProgramWithoutAsking) {
    for (const char* scenario : {"exit-command", "close-button"}) {
        SCOPED_TRACE(scenario);
        const TChildResult child = RunChild(QString::fromLatin1(scenario));
        ASSERT_TRUE(child.Finished);
        EXPECT_FALSE(child.Crashed);
        EXPECT_EQ(child.ExitCode, 0);
        // An exit code of 0 alone would not show that the event loop returned; the child's own
        // message does.
        EXPECT_TRUE(child.Output.contains(QStringLiteral("loop ended")))
            << child.Output.toStdString();
    }
}

}  // namespace
