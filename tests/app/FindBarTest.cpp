/*
 * Sends keys and clicks to the program's shown window and compares the selection, the bar's status
 * line and the document after them. TScreen owns the program. Its Keys, Paste and Click end in
 * Settle, which runs the event loop until the search session has nothing left to do, while Press
 * and a bare mouseClick leave a search under way for the tests that interrupt it. Selections are
 * written as text and count lines and bytes from 0, while the status counts matches from 1. Steps
 * within a test build on each other, as pattern, options and selection stay from one to the next.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <cstdlib>
#include <string>
#include <vector>

#include "FindBar.h"
#include "KeyPress.h"
#include "OneLineField.h"
#include "ProgramFixture.h"

namespace {

using Lines = std::vector<std::string>;

// The program's window shown and active over a document of lines, with keys
// sent to whichever widget has the focus, as a person types them.
class TScreen {
  public:
    explicit TScreen(const Lines& lines) {
        for (const std::string& line : lines) Area().Lines().Add(line);
        Area().Lines().Delete(0);
        program.Main().show();
        Area().setFocus();
        QApplication::setActiveWindow(&program.Main());
        // Kept for the test to check, since ASSERT_TRUE cannot be used in a constructor. Without
        // an active window there may be no focus widget for Press to send keys to.
        ready = QTest::qWaitForWindowActive(&program.Main());
    }

    TEditArea& Area() { return *program.Main().EditArea1; }
    TFindBar& Bar() { return *program.Main().FindBar1; }

    // Each step a key as Qt names it, or text in brackets; then whatever
    // the bar has left to do runs to its end.
    void Keys(std::initializer_list<std::string> steps) {
        // Settle runs once, after the last step, so a key may arrive while the search that an
        // earlier one started is still going.
        for (const std::string& step : steps) Press(step);
        Settle();
    }
    // One key, leaving what it started under way.
    void Press(const std::string& step) { PressKey(*QApplication::focusWidget(), step); }
    // Text pasted where the focus is, with Ctrl+V.
    void Paste(const QString& text) {
        QApplication::clipboard()->setText(text);
        Keys({"Ctrl+V"});
    }
    void Settle() {
        // Events are run at least once even when nothing seems to be at work, so that what the
        // last key left in the queue can start.
        do QApplication::processEvents();
        while (Bar().Session().Working());
    }
    void Click(QAbstractButton* button) {
        QTest::mouseClick(button, Qt::LeftButton);
        Settle();
    }

    // The selection as "anchor-caret", "line:byte" each.
    std::string Selection() {
        // The anchor is put first even if it lies behind the caret, so a selection made backwards
        // reads differently from one made forwards.
        const TSelection& s = Area().Buffer().Selection();
        return Place(s.Anchor()) + "-" + Place(s.Caret());
    }
    std::string Status() { return Bar().Status->text().toStdString(); }

    TProgram program;
    bool ready = false;

  private:
    // Bytes and not letters: a Cyrillic letter takes two in UTF-8, so a match of three letters
    // ends six bytes further on.
    static std::string Place(TBufferCoord at) {
        return std::to_string(at.Line) + ":" + std::to_string(at.Byte);
    }
};

// status is compared only while the bar is open; with open false it is not looked at. The
// selection is compared in both cases.
struct Step {
    std::string keys;
    std::string selection;
    std::string status;
    bool open = true;
};

void Play(TScreen& screen, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        SCOPED_TRACE(step.keys);
        screen.Keys({step.keys});
        EXPECT_EQ(screen.Selection(), step.selection);
        EXPECT_EQ(screen.Bar().IsOpen(), step.open);
        if (step.open) {
            EXPECT_EQ(screen.Status(), step.status);
        }
    }
}

// The letter t stands at 0:4, 1:0, 1:4, 2:0 and 2:6, and "tw" at 0:4, 1:0 and 2:6. The counts of 5
// and 3 in the tests come from these places.
const Lines ThreeLines = {"one two", "two three", "three two"};

TEST(FindBar, FindsAsTypedThenNextAndPreviousAroundTheEnds) {
    TScreen screen(ThreeLines);
    ASSERT_TRUE(screen.ready);
    // The capital W still finds "two", as case is folded. Each longer or shorter pattern is
    // searched for from the start of the current match: after Backspace the match at 1:0 stays and
    // shrinks to one byte, now the second of the five t's instead of the second of three.
    Play(screen, {
                     {"Ctrl+F", "0:0-0:0", ""},
                     {"[t]", "0:4-0:5", "1 из 5"},
                     {"[W]", "0:4-0:6", "1 из 3"},
                     {"F3", "1:0-1:2", "2 из 3"},
                     {"F3", "2:6-2:8", "3 из 3"},
                     {"F3", "0:4-0:6", "1 из 3 — Поиск продолжен с начала"},
                     {"Shift+F3", "2:6-2:8", "3 из 3 — Поиск продолжен с конца"},
                     {"Shift+F3", "1:0-1:2", "2 из 3"},
                     {"Return", "2:6-2:8", "3 из 3"},
                     {"Shift+Return", "1:0-1:2", "2 из 3"},
                     {"Backspace", "1:0-1:1", "2 из 5"},
                 });
    EXPECT_EQ(screen.Bar().FindField->Text(), QStringLiteral("t"));
    EXPECT_EQ(LinesOf(screen.Area().Lines()), ThreeLines) << "typing in the bar reached the text";
}

TEST(FindBar, EscapeClosesTheBarAndF3GoesOnWithTheLastPattern) {
    TScreen screen(ThreeLines);
    ASSERT_TRUE(screen.ready);
    // Typing "two" has already selected 0:4-0:7 before the bar closes, so the F3 below goes on to
    // 1:0 and Shift+F3 comes back.
    screen.Keys({"Ctrl+F", "[two]", "Esc"});
    EXPECT_FALSE(screen.Bar().IsOpen());
    EXPECT_TRUE(screen.Area().hasFocus());
    Play(screen, {
                     {"F3", "1:0-1:3", "", false},
                     {"Shift+F3", "0:4-0:7", "", false},
                     // Going around the end is told: the bar comes back to say so.
                     {"Shift+F3", "2:6-2:9", "3 из 3 — Поиск продолжен с конца", true},
                 });
    EXPECT_TRUE(screen.Area().hasFocus());
    // The bar came back without taking the focus, so it has to close on an Escape pressed in the
    // text. The one Escape too many must leave the selection alone.
    screen.Keys({"Esc", "Esc"});
    EXPECT_FALSE(screen.Bar().IsOpen());
    EXPECT_EQ(screen.Selection(), "2:6-2:9") << "Escape reached the editing area";
}

TEST(FindBar, F3WithNoPatternOpensTheBarToAskForOne) {
    TScreen screen(ThreeLines);
    ASSERT_TRUE(screen.ready);
    screen.Keys({"F3"});
    EXPECT_TRUE(screen.Bar().IsOpen());
    EXPECT_TRUE(screen.Bar().FindField->hasFocus());
    EXPECT_EQ(screen.Selection(), "0:0-0:0");
}

struct OptionCase {
    const char* name;
    Lines lines;
    std::string pattern;
    // Pointers to members, because the table is made before there is a bar. Each case applies them
    // to the bar of its own screen.
    std::vector<QCheckBox * TFindBar::*> options;
    std::string selection;
    std::string status;
};

TEST(FindBar, OptionsChangeWhatIsFound) {
    // The places are bytes of UTF-8. In "Мир мир МИР" the second word starts after six bytes and a
    // blank, at 7, and ends at 13. In "мирный мир" the whole word starts after twelve bytes and a
    // blank, at 13.
    const OptionCase cases[] = {
        {"case folded by default", {"Мир мир МИР"}, "мир", {}, "0:0-0:6", "1 из 3"},
        {"match case", {"Мир мир МИР"}, "мир", {&TFindBar::MatchCase}, "0:7-0:13", "1 из 1"},
        {"whole words", {"мирный мир"}, "мир", {&TFindBar::WholeWords}, "0:13-0:19", "1 из 1"},
        {"regular expression", {"a1 b22"}, "[0-9]+", {&TFindBar::Regex}, "0:1-0:2", "1 из 2"},
        {"no match", {"abc"}, "x", {}, "0:0-0:0", "Нет совпадений"},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.name);
        TScreen screen(c.lines);
        ASSERT_TRUE(screen.ready);
        screen.Keys({"Ctrl+F"});
        for (QCheckBox* TFindBar::*option : c.options) screen.Click(screen.Bar().*option);
        // A click on an option can take the focus, and keys go to the widget that has it, so it is
        // put back before the pattern is typed.
        screen.Bar().FindField->setFocus();
        screen.Keys({"[" + c.pattern + "]"});
        EXPECT_EQ(screen.Selection(), c.selection);
        EXPECT_EQ(screen.Status(), c.status);
    }
}

TEST(FindBar, ASelectionWithinOneLineFillsTheField) {
    TScreen screen({"a.b two", "three"});
    ASSERT_TRUE(screen.ready);
    // Three steps to the right select "a.b". The search for it finds that same place, so the
    // selection does not move.
    screen.Keys({"Shift+Right", "Shift+Right", "Shift+Right", "Ctrl+F"});
    EXPECT_EQ(screen.Bar().FindField->Text(), QStringLiteral("a.b"));
    EXPECT_EQ(screen.Selection(), "0:0-0:3");
    EXPECT_EQ(screen.Status(), "1 из 1");
    // Typing replaces what the selection gave.
    screen.Keys({"[two]"});
    EXPECT_EQ(screen.Selection(), "0:4-0:7");

    // A regular expression takes the text as it is.
    screen.Click(screen.Bar().Regex);
    screen.Area().SelectRange({0, 0}, {0, 3});
    screen.Keys({"Ctrl+F"});
    // The dot is escaped on its way into the field, since a bare one would match any character.
    EXPECT_EQ(screen.Bar().FindField->Text(), QStringLiteral("a\\.b"));
    EXPECT_EQ(screen.Status(), "1 из 1");

    // A selection over two lines leaves the field as it was.
    screen.Area().SelectRange({0, 4}, {1, 2});
    screen.Keys({"Ctrl+F"});
    EXPECT_EQ(screen.Bar().FindField->Text(), QStringLiteral("a\\.b"));
}

TEST(FindBar, APastedPatternKeepsItsLineBreaksAndMatchesAcrossLines) {
    TScreen screen({"ab", "cd ab", "c"});
    ASSERT_TRUE(screen.ready);
    screen.Keys({"Ctrl+F"});
    // The CR LF in the pattern matches the step from one line to the next. One match runs from the
    // b at 0:1 to behind the c at 1:1, the other from the b at 1:4 into the last line.
    screen.Paste(QStringLiteral("b\r\nc"));
    EXPECT_EQ(screen.Selection(), "0:1-1:1");
    EXPECT_EQ(screen.Status(), "1 из 2");
}

TEST(FindBar, TheCountFollowsEditsUndoAndRedo) {
    TScreen screen({"ab ab", "ab"});
    ASSERT_TRUE(screen.ready);
    screen.Keys({"Ctrl+F", "[ab]"});
    EXPECT_EQ(screen.Status(), "1 из 3");
    screen.Area().setFocus();
    screen.Keys({"Ctrl+End", "[ab]"});
    // The caret is behind the typed text and no match is selected, so the status gives the count
    // without a position.
    EXPECT_EQ(screen.Status(), "Совпадений: 4");
    screen.Keys({"Ctrl+Z"});
    EXPECT_EQ(screen.Status(), "Совпадений: 3");
    screen.Keys({"Ctrl+Shift+Z"});
    EXPECT_EQ(screen.Status(), "Совпадений: 4");
    // Ctrl+Y deletes the line the caret is in. The first line goes with its two matches, and
    // "abab" is left with the other two.
    screen.Keys({"Ctrl+Home", "Ctrl+Y"});
    EXPECT_EQ(screen.Status(), "Совпадений: 2");
    // Going on finds in the text as it is now.
    screen.Keys({"F3"});
    EXPECT_EQ(screen.Selection(), "0:0-0:2");
    EXPECT_EQ(screen.Status(), "1 из 2");
}

TEST(FindBar, ReplaceTakesTheSelectedMatchAndGoesOn) {
    TScreen screen({"a1 a2", "xa3"});
    ASSERT_TRUE(screen.ready);
    screen.Keys({"Ctrl+H", "[a]"});
    EXPECT_EQ(screen.Selection(), "0:0-0:1");
    screen.Bar().ReplaceField->setFocus();
    screen.Keys({"[<>]", "Return"});
    EXPECT_EQ(LinesOf(screen.Area().Lines()), (Lines{"<>1 a2", "xa3"}));
    // The replacement is one byte longer than the match, so the next a moves from 0:3 to 0:4. Of
    // three matches two are left.
    EXPECT_EQ(screen.Selection(), "0:4-0:5");
    EXPECT_EQ(screen.Status(), "1 из 2");
    // A selection that is no match is left alone: the next match is found.
    screen.Area().SelectRange({0, 0}, {0, 2});
    screen.Keys({"Return"});
    EXPECT_EQ(LinesOf(screen.Area().Lines()), (Lines{"<>1 a2", "xa3"}));
    EXPECT_EQ(screen.Selection(), "0:4-0:5");
    // Each replacement is one undo step.
    screen.Keys({"Return", "Return"});
    EXPECT_EQ(LinesOf(screen.Area().Lines()), (Lines{"<>1 <>2", "x<>3"}));
    screen.Area().setFocus();
    // Takes back the last replacement only, so the line "xa3" returns while the first line keeps
    // both of its changes.
    screen.Keys({"Ctrl+Z"});
    EXPECT_EQ(LinesOf(screen.Area().Lines()), (Lines{"<>1 <>2", "xa3"}));
}

TEST(FindBar, ReplaceAllIsOneStepThatUndoGivesBackByteForByte) {
    const Lines lines = {"<p>a1</p>  ", "<P>b2</P>", "", "<p>c3</p>"};
    TScreen screen(lines);
    ASSERT_TRUE(screen.ready);
    TEditArea& area = screen.Area();
    area.Buffer().MoveCaret({3, 2}, false);
    area.ExecuteCommand(static_cast<TEditCommand>(ecSetMarker0 + 3));
    area.Buffer().MoveCaret({0, 0}, false);
    screen.Keys({"Ctrl+H"});
    screen.Click(screen.Bar().Regex);
    screen.Bar().FindField->setFocus();
    screen.Keys({"[<p>(\\w)(\\d)</p>]"});
    screen.Bar().ReplaceField->setFocus();
    // Swaps the two groups: "<p>a1</p>" becomes "<b>1a</b>". The line with capital tags matches
    // too, as case is folded, and the blanks behind the first line lie outside the match and stay.
    screen.Keys({"[<b>$2$1</b>]"});
    screen.Click(screen.Bar().ReplaceAllButton);
    EXPECT_EQ(LinesOf(area.Lines()), (Lines{"<b>1a</b>  ", "<b>2b</b>", "", "<b>3c</b>"}));
    // The count is that of the new text, in which the pattern finds nothing; the number replaced
    // follows it.
    EXPECT_EQ(screen.Status(), "Нет совпадений — Заменено: 3");
    // The caret ends behind the last replacement: "<b>3c</b>" is nine bytes long.
    EXPECT_EQ(area.Buffer().Caret(), (TBufferCoord{3, 9}));
    EXPECT_EQ(area.Bookmarks().Place(3)->Line, 3);

    area.setFocus();
    screen.Keys({"Ctrl+Z"});
    EXPECT_EQ(LinesOf(area.Lines()), lines);
    EXPECT_EQ(area.Bookmarks().Place(3)->Line, 3);
    // One Ctrl+Z has emptied the history, so the three replacements were a single step, and
    // setting the bookmark had added none.
    EXPECT_FALSE(area.Buffer().UndoHistory().CanUndo());
    screen.Keys({"Ctrl+Shift+Z"});
    EXPECT_EQ(LinesOf(area.Lines()), (Lines{"<b>1a</b>  ", "<b>2b</b>", "", "<b>3c</b>"}));
}

TEST(FindBar, AReplacementNamingAMissingGroupIsShownAndReplacesNothing) {
    TScreen screen({"a1 a2"});
    ASSERT_TRUE(screen.ready);
    screen.Keys({"Ctrl+H"});
    screen.Click(screen.Bar().Regex);
    screen.Bar().FindField->setFocus();
    screen.Keys({"[a(\\d)]"});
    screen.Bar().ReplaceField->setFocus();
    // The pattern has one group, so $3 names one that is not there.
    screen.Keys({"[x$3]"});
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(screen.Bar().ReplaceButton),
                                    static_cast<QAbstractButton*>(screen.Bar().ReplaceAllButton)}) {
        SCOPED_TRACE(button->text().toStdString());
        screen.Click(button);
        EXPECT_EQ(screen.Status(), "В выражении нет группы 3");
        // The replacement field carries the mark and the pattern does not, since the expression
        // itself is valid.
        EXPECT_TRUE(screen.Bar().ReplaceField->IsBad());
        EXPECT_FALSE(screen.Bar().FindField->IsBad());
        EXPECT_EQ(LinesOf(screen.Area().Lines()), (Lines{"a1 a2"}));
    }
}

TEST(FindBar, AnInvalidExpressionIsShownWithItsPlaceAndSearchesNothing) {
    TScreen screen({"ab(c ab(c"});
    ASSERT_TRUE(screen.ready);
    // As plain text "ab(" is found. Switching to regular expressions turns the same pattern into a
    // group that is not closed.
    screen.Keys({"Ctrl+F", "[ab(]"});
    EXPECT_EQ(screen.Selection(), "0:0-0:3");
    screen.Click(screen.Bar().Regex);
    // The place is counted from 1 and lies behind the pattern's end: 4 for the three characters
    // here, 5 once the c is typed.
    EXPECT_EQ(screen.Status(), "Ошибка в регулярном выражении, позиция 4: не закрыта скобка «(»");
    EXPECT_TRUE(screen.Bar().FindField->IsBad());
    screen.Area().SelectRange({0, 1}, {0, 1});
    screen.Bar().FindField->setFocus();
    // Neither F3 may move the caret from 0:1. End puts the field's caret last, so that the c is
    // appended to the pattern.
    screen.Keys({"F3", "Shift+F3", "End", "[c]"});
    EXPECT_EQ(screen.Bar().FindField->Text(), QStringLiteral("ab(c"));
    EXPECT_EQ(screen.Selection(), "0:1-0:1");
    EXPECT_EQ(screen.Status(), "Ошибка в регулярном выражении, позиция 5: не закрыта скобка «(»");
    // Made right, it is searched for again.
    screen.Keys({"Backspace", "Backspace"});
    EXPECT_FALSE(screen.Bar().FindField->IsBad());
    EXPECT_EQ(screen.Selection(), "0:5-0:7");
}

TEST(FindBar, AnExpressionThatRunsAwayIsStoppedAndSaysSo) {
    // The b at the end keeps (a+)+$ from matching, and a backtracking search then tries the
    // countless ways of dividing the run of a's between the two plus signs.
    TScreen screen({std::string(100000, 'a') + "b"});
    ASSERT_TRUE(screen.ready);
    screen.Keys({"Ctrl+F"});
    screen.Click(screen.Bar().Regex);
    screen.Bar().FindField->setFocus();
    screen.Paste(QStringLiteral("(a+)+$"));
    EXPECT_EQ(screen.Status(), "Выражение слишком сложно для этого текста: поиск остановлен");
    // The stop is a fault of the session, told in the bar: the selection stays where it was, and
    // nothing goes to the program's error list.
    EXPECT_EQ(screen.Bar().Session().Fault(), TSearchSession::TFault::Limit);
    EXPECT_EQ(screen.Selection(), "0:0-0:0");
    EXPECT_TRUE(screen.program.Errors.isEmpty());
}

// A document long enough that, a hundred bytes a slice, a search of plain
// text whose case is kept, which reads line by line, is still under way after
// its first slices.
Lines ManyLines() {
    Lines lines;
    for (int i = 0; i < 2000; ++i) lines.push_back("<td>cell " + std::to_string(i) + "</td>");
    return lines;
}

TEST(FindBar, EscapeStopsALongReplaceAllAndLeavesTheDocumentAsItWas) {
    const Lines lines = ManyLines();
    TScreen screen(lines);
    ASSERT_TRUE(screen.ready);
    // Slows each slice from here on. The keys below still run to the end, as Keys waits, so the
    // matches are all counted before the replacing starts.
    screen.Bar().Session().SetSlicing({100, 0});
    screen.Keys({"Ctrl+H"});
    screen.Click(screen.Bar().MatchCase);
    screen.Bar().FindField->setFocus();
    screen.Keys({"[cell]"});
    screen.Bar().ReplaceField->setFocus();
    screen.Keys({"[x]"});
    // Not Click, which would wait in Settle until the replacing was done and leave nothing to
    // stop.
    QTest::mouseClick(screen.Bar().ReplaceAllButton, Qt::LeftButton);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    ASSERT_TRUE(screen.Bar().Session().Busy());
    // Tests only the beginning of the status, as the progress behind it depends on how far the
    // slices have come.
    EXPECT_EQ(screen.Status().rfind("Замена… ", 0), 0u) << screen.Status();
    screen.Keys({"Esc"});
    // Here Escape ends the work and leaves the bar open, while in an idle bar it closes it. The
    // match and the count from before the replacing still hold.
    EXPECT_EQ(screen.Status(), "1 из 2000 — Замена остановлена");
    EXPECT_TRUE(screen.Bar().IsOpen());
    EXPECT_EQ(LinesOf(screen.Area().Lines()), lines);
    screen.Area().setFocus();
    screen.Keys({"Ctrl+Z"});
    EXPECT_EQ(LinesOf(screen.Area().Lines()), lines) << "the stopped Replace all left an undo step";
}

TEST(FindBar, AnEditStopsASearchUnderWay) {
    TScreen screen(ManyLines());
    ASSERT_TRUE(screen.ready);
    screen.Keys({"Ctrl+F"});
    screen.Click(screen.Bar().MatchCase);
    screen.Bar().FindField->setFocus();
    // Found in the last line only, so a search from the top has the whole document to read.
    screen.Keys({"[cell 1999]"});
    // Set after the pattern has been typed and counted, so that only the search started by F3 runs
    // in small slices.
    screen.Bar().Session().SetSlicing({100, 0});
    screen.Area().SelectRange({0, 0}, {0, 0});
    screen.Press("F3");
    ASSERT_TRUE(screen.Bar().Session().Busy());
    screen.Area().ExecuteCommand(ecChar, "x");
    // Checked before any event is run, so it is the edit itself that ends the search and not a
    // later slice.
    EXPECT_FALSE(screen.Bar().Session().Busy());
    screen.Settle();
    EXPECT_EQ(screen.Status(), "Совпадений: 1 — Поиск остановлен");
    // The caret stands behind the typed x. Had the search gone on, the match in the last line
    // would be selected.
    EXPECT_EQ(screen.Selection(), "0:1-0:1");
}

// input counts lines and columns from 1, caret from 0. For bad input caret is left empty and is
// not compared.
struct GoToCase {
    std::string input;
    std::string caret;
    bool bad = false;
};

TEST(FindBar, GoesToTheNearestLineAndColumnAndShowsBadInput) {
    Lines lines(30, "short");
    lines[11] = "line twelve";
    // Numbers out of range go to the nearest place: "12:99" ends at 11, the length of "line
    // twelve", "3:99" at 5, the length of "short", "0" in the first line and "99999999" in the
    // last. Text that is no number, or has an empty part beside the colon, is refused.
    const GoToCase cases[] = {
        {"12", "11:0"},    {"12:5", "11:4"},     {"12:99", "11:11"}, {"0", "0:0"},
        {"0:0", "0:0"},    {"99999999", "29:0"}, {"3:99", "2:5"},    {" 4 : 2 ", "3:1"},
        {"abc", "", true}, {"3:", "", true},     {":4", "", true},   {"-", "", true},
    };
    for (const GoToCase& c : cases) {
        SCOPED_TRACE(c.input);
        TScreen screen(lines);
        ASSERT_TRUE(screen.ready);
        screen.Area().SelectRange({5, 0}, {5, 3});
        screen.Keys({"Ctrl+G"});
        EXPECT_EQ(screen.Bar().LineField->Text(), QStringLiteral("6"));
        screen.Keys({"[" + c.input + "]", "Return"});
        if (c.bad) {
            EXPECT_TRUE(screen.Bar().IsOpen());
            EXPECT_EQ(screen.Status(), "Неверный номер строки");
            EXPECT_TRUE(screen.Bar().LineField->IsBad());
            EXPECT_EQ(screen.Selection(), "5:0-5:3");
            continue;
        }
        EXPECT_FALSE(screen.Bar().IsOpen());
        EXPECT_TRUE(screen.Area().hasFocus());
        EXPECT_EQ(screen.Selection(), c.caret + "-" + c.caret);
        const int line = screen.Area().Buffer().Caret().Line;
        // The line reached has to be among those shown, from TopLine() up to but not including
        // TopLine() plus the lines in the window.
        EXPECT_GE(line, screen.Area().TopLine());
        EXPECT_LT(line, screen.Area().TopLine() + screen.Area().LinesInWindow());
    }
}

TEST(FindBar, AFoundMatchOffScreenIsShownInTheMiddle) {
    Lines lines(200, "-");
    lines[20] = std::string(300, '-') + "far";
    lines[150] = "target";
    TScreen screen(lines);
    ASSERT_TRUE(screen.ready);
    TEditArea& area = screen.Area();
    screen.Keys({"Ctrl+F"});
    // As the open bar leaves them.
    const int rows = area.LinesInWindow();
    const int columns = area.ColumnsInWindow();
    // Near the right edge of the first columns shown.
    const int near = columns - 8;
    // Eight columns before the edge leaves room for the six letters of "target" and two more, so
    // no sideways scrolling is needed.
    area.Lines().SetLine(150, std::string(near, ' ') + "target");
    screen.Keys({"[target]"});
    // Halving rounds down, so one line either way is allowed: with 17 rows the middle is 8, and a
    // top line from 141 to 143 passes.
    EXPECT_LE(std::abs(150 - area.TopLine() - rows / 2), 1) << rows;
    EXPECT_EQ(area.LeftColumn(), 0);
    // Ctrl+A selects the old pattern in the field, so that typing replaces it.
    screen.Keys({"Ctrl+A", "[far]"});
    EXPECT_EQ(screen.Selection(), "20:300-20:303");
    EXPECT_LE(std::abs(20 - area.TopLine() - rows / 2), 1) << rows;
    // 301 is the middle letter of the match at 300 to 303, and again one column either way is
    // allowed.
    EXPECT_LE(std::abs(301 - area.LeftColumn() - columns / 2), 1) << columns;
    // A match the first columns show is shown with its line's start.
    screen.Keys({"Ctrl+A", "[target]"});
    EXPECT_EQ(screen.Selection(),
              "150:" + std::to_string(near) + "-150:" + std::to_string(near + 6));
    // The search for "far" had moved the view to the right, so it has to come back to the first
    // column here.
    EXPECT_EQ(area.LeftColumn(), 0);
}

TEST(FindBar, APatternIsCompiledAgainForAFileOfAnotherEncoding) {
    TScreen screen({"x"});
    ASSERT_TRUE(screen.ready);
    screen.Keys({"Ctrl+F", "[мир]"});
    EXPECT_EQ(screen.Status(), "Нет совпадений");
    const QString path = screen.program.Path("page.html");
    // "Мир, мир" in Windows-1251, as a charset declaration says.
    WriteFile(path, "<meta charset=\"windows-1251\">\n\xcc\xe8\xf0, \xec\xe8\xf0\n");
    screen.program.Open.Answer(path);
    screen.program.Main().MenuItem4->trigger();
    // The menu item was triggered without Keys, so the search that the new text sets off is waited
    // for here.
    screen.Settle();
    EXPECT_EQ(screen.Status(), "Совпадений: 2");
    screen.Bar().FindField->setFocus();
    screen.Keys({"F3"});
    // Three letters are three bytes in this file. The pattern typed before must therefore have
    // been turned into the new encoding.
    EXPECT_EQ(screen.Selection(), "1:0-1:3");
    EXPECT_EQ(screen.Status(), "1 из 2");
}

TEST(FindBar, StaysOutOfTheMenusAndTheEditingAreasPlace) {
    TScreen screen(ThreeLines);
    ASSERT_TRUE(screen.ready);
    TForm1& form = screen.program.Main();
    // The same rectangle is expected again after Escape, so opening and closing the bar leaves no
    // trace in the layout.
    EXPECT_EQ(form.EditArea1->geometry(), QRect(0, 20, 480, 296));
    screen.Keys({"Ctrl+F"});
    const QRect shrunk = form.EditArea1->geometry();
    EXPECT_EQ(shrunk.top(), 20);
    // The area gives up height at its lower edge, enough not to lie under the bar, and keeps its
    // top.
    EXPECT_LT(shrunk.bottom(), screen.Bar().geometry().top());
    EXPECT_GT(shrunk.height(), 296 / 2);
    screen.Keys({"Esc"});
    EXPECT_EQ(form.EditArea1->geometry(), QRect(0, 20, 480, 296));
    // The keys used in these tests thus work without any shortcut being set on an item of the two
    // menus.
    for (QMenu* menu : {form.MenuItem1, form.MenuItem2})
        for (QAction* item : menu->actions()) EXPECT_TRUE(item->shortcut().isEmpty());
}

}  // namespace
