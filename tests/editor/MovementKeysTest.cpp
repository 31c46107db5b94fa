/*
 * Presses movement keys on small documents in an editing area and checks where the caret, the
 * selection's anchor and, for paging and scrolling, the top line end up. Three tests hand tables
 * to RunKeyCases: each row gives a text and selection, the keys, then the text and selection
 * expected, the text being the same because moves must not edit. The other two drive a TKeyArea
 * directly, since they change the highlighter midway or need the window's height. Positions are
 * {line, byte} from 0; a lone one is a caret without a selection, and in a pair the anchor comes
 * first.
 */
#include <gtest/gtest.h>

#include "KeyScript.h"

namespace {

// "abc_def  x1"; a tab, two Cyrillic letters, a blank and "z"; "end".
const std::vector<std::string> Text = {"abc_def  x1", "\t\xD0\xBF\xD1\x80 z", "end"};

TEST(MovementKeys, MoveTheCaretAndTheirShiftTwinsExtendTheSelection) {
    // Word moves treat '_' as a divider here, so Ctrl+Right from 0 stops at 4, then at 9. A line's
    // end is a stop of its own: from 9 the next is 11, and only then {1, 0}. A plain Right with 0
    // to 4 selected moves on from the caret, to 5.
    RunKeyCases({
        // clang-format off
        {"Right twice and Left",
         Text, {{0, 0}}, "Right Right Left",
         Text, {{0, 1}}},
        {"Shift+Right extends",
         Text, {{0, 0}}, "Shift+Right Shift+Right",
         Text, {{0, 0}, {0, 2}}},
        {"Right steps over a whole Cyrillic letter",
         Text, {{1, 1}}, "Right",
         Text, {{1, 3}}},
        {"Shift+Left at a line start takes the line break",
         Text, {{1, 0}}, "Shift+Left",
         Text, {{1, 0}, {0, 11}}},
        {"Down keeps the column through a tab and into virtual space",
         Text, {{0, 9}}, "Down Down",
         Text, {{2, 9}}},
        {"Down lands on the letter in column 9",
         Text, {{0, 9}}, "Down",
         Text, {{1, 3}}},
        {"Shift+Up extends up",
         Text, {{1, 3}}, "Shift+Up",
         Text, {{1, 3}, {0, 9}}},
        {"Shift+Down extends down",
         Text, {{0, 9}}, "Shift+Down",
         Text, {{0, 9}, {1, 3}}},
        {"Up on the first line stays",
         Text, {{0, 4}}, "Up",
         Text, {{0, 4}}},
        {"Ctrl+Right stops at the start of each word",
         Text, {{0, 0}}, "Ctrl+Right Ctrl+Right",
         Text, {{0, 9}}},
        {"Ctrl+Right goes to the line end, then the next line",
         Text, {{0, 9}}, "Ctrl+Right Ctrl+Right",
         Text, {{1, 0}}},
        {"Ctrl+Right stops at a Cyrillic word",
         Text, {{1, 0}}, "Ctrl+Right Ctrl+Right",
         Text, {{1, 6}}},
        {"Ctrl+Left goes to the start of the word before",
         Text, {{0, 11}}, "Ctrl+Left Ctrl+Left",
         Text, {{0, 4}}},
        {"Ctrl+Left from inside a word goes to its start",
         Text, {{0, 6}}, "Ctrl+Left",
         Text, {{0, 4}}},
        {"Ctrl+Left at a line start goes to the previous line end",
         Text, {{1, 0}}, "Ctrl+Left",
         Text, {{0, 11}}},
        {"Ctrl+Shift+Left extends over a word",
         Text, {{0, 7}}, "Ctrl+Shift+Left",
         Text, {{0, 7}, {0, 4}}},
        {"Ctrl+Shift+Right extends over a word",
         Text, {{0, 0}}, "Ctrl+Shift+Right",
         Text, {{0, 0}, {0, 4}}},
        {"End and Home",
         Text, {{0, 5}}, "End",
         Text, {{0, 11}}},
        {"Home",
         Text, {{0, 5}}, "Home",
         Text, {{0, 0}}},
        {"Shift+Home extends to the line start",
         Text, {{0, 5}}, "Shift+Home",
         Text, {{0, 5}, {0, 0}}},
        {"Shift+End extends to the line end",
         Text, {{0, 5}}, "Shift+End",
         Text, {{0, 5}, {0, 11}}},
        {"Ctrl+End goes to the end of the last line",
         Text, {{1, 3}}, "Ctrl+End",
         Text, {{2, 3}}},
        {"Ctrl+Home goes to the top",
         Text, {{1, 3}}, "Ctrl+Home",
         Text, {{0, 0}}},
        {"Ctrl+Shift+Home extends to the top",
         Text, {{1, 3}}, "Ctrl+Shift+Home",
         Text, {{1, 3}, {0, 0}}},
        {"Ctrl+Shift+End extends to the bottom",
         Text, {{1, 3}}, "Ctrl+Shift+End",
         Text, {{1, 3}, {2, 3}}},
        {"a plain move drops the selection",
         Text, {{0, 0}, {0, 4}}, "Right",
         Text, {{0, 5}}},
        // clang-format on
    });
}

// The first word's 10 letters take 20 bytes, the second's 8 take 16.
const std::vector<std::string> Russian = {"<p>Справочная страница man</p>"};

// "<p>" takes bytes 0 to 2, so the first word runs from 3 to 22, with a blank at 23, and the
// second from 24 to 39, with a blank at 40, which puts "man" at 41. A stop inside a word would
// mean its two-byte letters were not read whole.
TEST(MovementKeys, WordMovesStepOverRussianWords) {
    RunKeyCases({
        // clang-format off
        {"Ctrl+Shift+Right from the first letter selects the first word",
         Russian, {{0, 3}}, "Ctrl+Shift+Right",
         Russian, {{0, 3}, {0, 24}}, 0, smNormal, true},
        {"Ctrl+Right goes on to the second word, then to man",
         Russian, {{0, 3}}, "Ctrl+Right Ctrl+Right",
         Russian, {{0, 41}}, 0, smNormal, true},
        {"Ctrl+Left from man goes back to the second word",
         Russian, {{0, 41}}, "Ctrl+Left",
         Russian, {{0, 24}}, 0, smNormal, true},
        // clang-format on
    });
}

// "e" with a combining acute, then "x"; two ideographs of two cells each,
// then "x"; six letters.
const std::vector<std::string> Cells = {"e\xCC\x81x", "\xE4\xB8\xAD\xE6\x96\x87x", "abcdef"};

// Bytes, letters and cells all differ here: the marked "e" is 3 bytes in one cell, an ideograph 3
// bytes in two. Column 3 is the right half of the second ideograph, so Up lands on its start, byte
// 3, while column 4 is the "x" at byte 6.
TEST(MovementKeys, StepOverLettersWithTheirMarksAndKeepColumnsAcrossWideCharacters) {
    // In the last row the first Down meets column 1, the right half of an ideograph, where no
    // caret can stand. The second Down still reaches column 1, so the wanted column must outlive
    // the line between.
    RunKeyCases({
        // clang-format off
        {"Right steps over a letter and its mark",
         Cells, {{0, 0}}, "Right",
         Cells, {{0, 3}}},
        {"Left steps back over both",
         Cells, {{0, 4}}, "Left Left",
         Cells, {{0, 0}}},
        {"Shift+Right selects both",
         Cells, {{0, 0}}, "Shift+Right",
         Cells, {{0, 0}, {0, 3}}},
        {"Right steps over a wide character",
         Cells, {{1, 0}}, "Right",
         Cells, {{1, 3}}},
        {"Up from column 4 lands after the two ideographs",
         Cells, {{2, 4}}, "Up",
         Cells, {{1, 6}}},
        {"Up from column 3 lands on the ideograph whose right half it is",
         Cells, {{2, 3}}, "Up",
         Cells, {{1, 3}}},
        {"Up from column 2 to the end of the line with the mark",
         Cells, {{1, 3}}, "Up",
         Cells, {{0, 4}}},
        {"Down from after the marked letter keeps its column",
         Cells, {{0, 3}}, "Down Down",
         Cells, {{2, 1}}},
        // clang-format on
    });
}

TEST(MovementKeys, WordMovesUseTheHighlightersIdentifierCharacters) {
    // Declared before the area, so it is destroyed after the area that is given its address.
    TWholeLineHighlighter wholeLine;
    TKeyArea a(Text);
    a.Press("Ctrl+Right");
    EXPECT_EQ(a.Selection().Caret, (TBufferCoord{0, 4})) << "no highlighter: '_' divides";
    a.area.SetHighlighter(&wholeLine);
    // Ctrl+Home takes the caret back from byte 4, so that both word moves start at 0 and differ
    // only by the highlighter.
    a.Press("Ctrl+Home Ctrl+Right");
    EXPECT_EQ(a.Selection().Caret, (TBufferCoord{0, 9})) << "'_' joins abc and def";
    // Starts from byte 9, where the last move left the caret, and removes the word with the two
    // blanks after it.
    a.Press("Ctrl+Backspace");
    EXPECT_EQ(a.area.Lines().GetLine(0), "x1") << "Ctrl+Backspace deletes the same word";
    a.area.SetHighlighter(nullptr);
}

// The caret line, the anchor line and the top line after keys on a document
// of 100 lines, in whole windows of lines plus lines.
struct PageCase {
    const char* name;
    int startLine;
    const char* keys;
    // A line number is pages * window height + lines, and lines may be negative: {1, -1} is the
    // last line of the first window.
    int caretPages, caretLines;
    // Equal to the caret's pair unless Shift held the anchor back.
    int anchorPages, anchorLines;
    int topPages, topLines;
};

TEST(MovementKeys, PageAndScrollKeysMoveByTheWindow) {
    const PageCase cases[] = {
        {"PgDown moves caret and view a window down", 0, "PgDown", 1, 0, 1, 0, 1, 0},
        {"Shift+PgDown selects a window", 0, "Shift+PgDown", 1, 0, 0, 0, 1, 0},
        {"PgUp comes back", 0, "PgDown PgUp", 0, 0, 0, 0, 0, 0},
        {"Shift+PgUp selects back", 0, "PgDown Shift+PgUp", 0, 0, 1, 0, 0, 0},
        {"Ctrl+PgDown goes to the last visible line", 0, "Ctrl+PgDown", 1, -1, 1, -1, 0, 0},
        {"Ctrl+Shift+PgDown selects to it", 0, "Ctrl+Shift+PgDown", 1, -1, 0, 0, 0, 0},
        {"Ctrl+PgUp goes to the first visible line", 0, "PgDown Down Down Ctrl+PgUp", 1, 0, 1, 0, 1,
         0},
        {"Ctrl+Shift+PgUp selects to it", 0, "PgDown Down Down Ctrl+Shift+PgUp", 1, 0, 1, 2, 1, 0},
        {"Ctrl+Down moves the view; a visible caret stays", 5, "Ctrl+Down", 0, 5, 0, 5, 0, 1},
        {"Ctrl+Down takes the caret onto the first visible line", 0, "Ctrl+Down", 0, 1, 0, 1, 0, 1},
        {"Ctrl+Up at the top does nothing", 0, "Ctrl+Up", 0, 0, 0, 0, 0, 0},
        {"Ctrl+Up takes the caret onto the last visible line", 0, "PgDown Ctrl+PgDown Ctrl+Up", 2,
         -2, 2, -2, 1, -1},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        TKeyArea a(std::vector<std::string>(100, "line"));
        const int page = a.area.LinesInWindow();
        // In a window of one line the first and last visible lines would be the same and the rows
        // would tell nothing apart. A failure here ends the whole test, not just this row.
        ASSERT_GT(page, 3);
        a.Select({{c.startLine, 0}});
        a.Press(c.keys);
        EXPECT_EQ(a.Selection().Caret, (TBufferCoord{c.caretPages * page + c.caretLines, 0}));
        EXPECT_EQ(a.Selection().Anchor, (TBufferCoord{c.anchorPages * page + c.anchorLines, 0}));
        EXPECT_EQ(a.area.TopLine(), c.topPages * page + c.topLines);
    }
}

}  // namespace
