/*
 * Runs scripted key presses against an editing area and compares the text and caret they leave
 * behind, for keys that delete, break lines or replace a selection. The first test hands a table
 * to RunKeyCases, whose rows give the lines and caret before, a key script, and the lines and
 * caret after. The second keeps one TKeyArea through several Press calls, so the undo and redo
 * history left by one step is the starting point of the next. Positions are a line and a byte
 * offset, both counted from 0.
 */
#include <gtest/gtest.h>

#include "KeyScript.h"

namespace {

using Lines = std::vector<std::string>;

// Two starting positions are the fixed end and the caret of a selection, so {0, 3}, {0, 1} is one
// made backwards; a single position is a plain caret. Offsets count bytes: in the rows with marks,
// the letter e and its two marks fill bytes 1 to 5, so Backspace at 6 and Delete at 1 both leave
// "ax" with the caret at 1.
TEST(DeletionKeys, DeleteCharactersWordsAndLinesAndBreakLines) {
    // Ctrl+Backspace first passes the blanks left of the caret and then the word: from byte 7 of
    // "ab cd  ef" it removes bytes 3 to 6. The Russian row starts at byte 24 because a tag of four
    // bytes precedes ten letters of two bytes.
    RunKeyCases({
        // clang-format off
        {"Backspace deletes the character before",
         {"abc"}, {{0, 2}}, "Backspace",
         {"ac"}, {{0, 1}}, 1},
        {"Shift+Backspace too",
         {"abc"}, {{0, 2}}, "Shift+Backspace",
         {"ac"}, {{0, 1}}, 1},
        {"Delete deletes the character at the caret",
         {"abc"}, {{0, 1}}, "Del",
         {"ac"}, {{0, 1}}, 1},
        {"Backspace deletes a letter with its marks",
         {"ae\xCC\x81\xCC\xA3x"}, {{0, 6}}, "Backspace",
         {"ax"}, {{0, 1}}, 1},
        {"Delete deletes a letter with its marks",
         {"ae\xCC\x81\xCC\xA3x"}, {{0, 1}}, "Del",
         {"ax"}, {{0, 1}}, 1},
        {"Backspace deletes a wide character",
         {"\xE4\xB8\xADx"}, {{0, 3}}, "Backspace",
         {"x"}, {{0, 0}}, 1},
        {"Backspace deletes the selection",
         {"abcd"}, {{0, 1}, {0, 3}}, "Backspace",
         {"ad"}, {{0, 1}}, 1},
        {"Delete deletes the selection",
         {"abcd"}, {{0, 3}, {0, 1}}, "Del",
         {"ad"}, {{0, 1}}, 1},
        {"typing replaces the selection in one step",
         {"abcd"}, {{0, 1}, {0, 3}}, "[xy]",
         {"axyd"}, {{0, 3}}, 1},
        {"Insert switches to overwrite",
         {"abcd"}, {{0, 1}}, "Ins [xy]",
         {"axyd"}, {{0, 3}}, 1},
        {"Ctrl+Backspace deletes back to the start of the word",
         {"abc def"}, {{0, 7}}, "Ctrl+Backspace",
         {"abc "}, {{0, 4}}, 1},
        {"Ctrl+Backspace inside a word deletes its first part",
         {"abc def"}, {{0, 6}}, "Ctrl+Backspace",
         {"abc f"}, {{0, 4}}, 1},
        {"Ctrl+Backspace takes blanks and the word before them",
         {"ab cd  ef"}, {{0, 7}}, "Ctrl+Backspace",
         {"ab ef"}, {{0, 3}}, 1},
        {"Ctrl+Backspace deletes a Russian word, not the tag before it",
         {"<h1>Справочная"}, {{0, 24}}, "Ctrl+Backspace",
         {"<h1>"}, {{0, 4}}, 1, smNormal, true},
        {"Ctrl+Backspace at a line start joins the lines",
         {"ab", "cd"}, {{1, 0}}, "Ctrl+Backspace",
         {"abcd"}, {{0, 2}}, 1},
        {"Ctrl+Backspace ignores the selection",
         {"ab cd"}, {{0, 0}, {0, 5}}, "Ctrl+Backspace",
         {"ab "}, {{0, 3}}, 1},
        {"Ctrl+T without a highlighter deletes the rest of a run of letters",
         {"abc_def"}, {{0, 1}}, "Ctrl+T",
         {"a_def"}, {{0, 1}}, 1},
        {"Ctrl+T on other bytes deletes their run",
         {"a<=>b"}, {{0, 2}}, "Ctrl+T",
         {"a<b"}, {{0, 2}}, 1},
        {"Ctrl+T with HTML deletes the rest of the tag name",
         {"<td class=x>"}, {{0, 2}}, "Ctrl+T",
         {"<t class=x>"}, {{0, 2}}, 1, smNormal, true},
        {"Ctrl+T with HTML deletes the rest of an attribute value",
         {"<a href=\"x y\">"}, {{0, 10}}, "Ctrl+T",
         {"<a href=\"x>"}, {{0, 10}}, 1, smNormal, true},
        {"Ctrl+T at a line end joins the next line",
         {"ab", "cd"}, {{0, 2}}, "Ctrl+T",
         {"abcd"}, {{0, 2}}, 1},
        {"Ctrl+Y deletes the caret line",
         {"one", "two", "three"}, {{1, 2}}, "Ctrl+Y",
         {"one", "three"}, {{1, 0}}, 1},
        {"Ctrl+Y on the last line",
         {"one", "two"}, {{1, 1}}, "Ctrl+Y",
         {"one"}, {{0, 0}}, 1},
        {"Ctrl+Y on the only line empties it",
         {"only"}, {{0, 2}}, "Ctrl+Y",
         {""}, {{0, 0}}, 1},
        {"Ctrl+Y deletes the line and does not redo",
         {"abc"}, {{0, 3}}, "[d] Ctrl+Z Ctrl+Y",
         {""}, {{0, 0}}, 1},
        {"Ctrl+Shift+Y deletes to the line end",
         {"abcdef", "g"}, {{0, 2}}, "Ctrl+Shift+Y",
         {"ab", "g"}, {{0, 2}}, 1},
        {"Ctrl+N breaks the line and the caret stays",
         {"abcd"}, {{0, 2}}, "Ctrl+N",
         {"ab", "cd"}, {{0, 2}}, 1},
        {"Ctrl+N starts no new document",
         {"one", "two"}, {{1, 1}}, "Ctrl+N",
         {"one", "t", "wo"}, {{1, 1}}, 1},
        {"Enter breaks the line and keeps the indent",
         {"  ab"}, {{0, 3}}, "Return",
         {"  a", "  b"}, {{1, 2}}, 1},
        {"Ctrl+M breaks the line as Enter does",
         {"  ab"}, {{0, 3}}, "Ctrl+M",
         {"  a", "  b"}, {{1, 2}}, 1},
        {"Enter replaces the selection",
         {"abcd"}, {{0, 1}, {0, 3}}, "Return",
         {"a", "d"}, {{1, 0}}, 1},
        // clang-format on
    });
}

TEST(DeletionKeys, RedoIsCtrlShiftZOrAltShiftBackspaceAndNeverCtrlY) {
    TKeyArea a({"one", "two"});
    // Leaves the typed "!" undone, so that there is something to redo.
    a.Press("Ctrl+End [!] Ctrl+Z");
    a.Press("Ctrl+Shift+Z");
    EXPECT_EQ(LinesOf(a.area.Lines()), (Lines{"one", "two!"}));
    a.Press("Alt+Backspace Alt+Shift+Backspace");
    EXPECT_EQ(LinesOf(a.area.Lines()), (Lines{"one", "two!"}));
    // Ctrl+Z brings back "two" and leaves "two!" to be redone. A Ctrl+Y that meant redo would give
    // "two!"; as a deletion it leaves "one" alone.
    a.Press("Ctrl+Z Ctrl+Y");
    EXPECT_EQ(LinesOf(a.area.Lines()), (Lines{"one"})) << "Ctrl+Y deleted the line";
    // Deleting the line was a new edit, so the undone "!" can no longer be redone and the key
    // changes nothing.
    a.Press("Ctrl+Shift+Z");
    EXPECT_EQ(LinesOf(a.area.Lines()), (Lines{"one"})) << "the deletion emptied the redo list";
}

}  // namespace
