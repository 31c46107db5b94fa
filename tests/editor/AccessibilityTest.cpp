/*
 * Reads, navigates and edits the editing area through Qt's text interfaces and compares the
 * outcome with the area's own buffer. The interface sees one text, the lines joined by "\n", with
 * offsets that count code points, while the buffer addresses a line and a byte in it. Most checks
 * therefore translate between the two, over multi-byte characters, stray bytes and emoji. Edits
 * made through the interface must also arrive in the undo history, and character rectangles must
 * agree with the area's cell grid.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <string>
#include <tuple>
#include <vector>

#include "KeyScript.h"

// The editing area as a screen reader reads it, through Qt's accessibility
// interfaces, with the events it sends caught on their way out.

namespace {

// Gives null when the area has no interface or the interface has no text, so callers assert the
// result before using it. Qt keeps ownership of the interface.
QAccessibleTextInterface* TextOf(TEditArea& area) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&area);
    return accessible ? accessible->textInterface() : nullptr;
}

struct ReadCase {
    const char* name;
    std::vector<std::string> lines;
    // Line and byte, both from 0; the byte may lie beyond the line's end.
    TBufferCoord caret;
    QString text;
    // The same place counted in characters of the joined text, each line break being one.
    int caretOffset;
    QString caretLine;
};

TEST(Accessibility, TheAreaIsAnEditableTextOfItsLinesJoined) {
    const ReadCase cases[] = {
        {"two lines", {"ab", "cd"}, {1, 1}, QStringLiteral("ab\ncd"), 4, QStringLiteral("cd")},
        {"Cyrillic and CJK count characters",
         {"\xD0\xB0\xD0\xB1",
          "\xE4\xB8\xAD"
          "x"},
         {1, 3},
         QStringLiteral("аб\n中x"),
         4,
         QStringLiteral("中x")},
        {"a stray byte is one character",
         {"a\xFF"
          "b"},
         {0, 2},
         QStringLiteral("a\uFFFDb"),
         2,
         QStringLiteral("a\uFFFDb")},
        {"beyond the basic plane, still one character",
         {"\xF0\x9F\x98\x80", "z"},
         {0, 4},
         QStringLiteral("\U0001F600\nz"),
         1,
         QStringLiteral("\U0001F600\n")},
        {"a line with its break",
         {"one", "two", "three"},
         {1, 0},
         QStringLiteral("one\ntwo\nthree"),
         4,
         QStringLiteral("two\n")},
        {"the caret in virtual space reads as the line's end",
         {"ab", "c"},
         {0, 7},
         QStringLiteral("ab\nc"),
         2,
         QStringLiteral("ab\n")},
        {"an empty document", {}, {0, 0}, QString(), 0, QString()},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        TKeyArea a(c.lines);
        a.Select(c.caret);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&a.area);
        ASSERT_TRUE(accessible);
        EXPECT_EQ(accessible->role(), QAccessible::EditableText);
        EXPECT_TRUE(accessible->state().editable);
        EXPECT_TRUE(accessible->state().multiLine);
        ASSERT_TRUE(accessible->editableTextInterface());
        QAccessibleTextInterface* text = accessible->textInterface();
        ASSERT_TRUE(text);
        // QString::size() counts UTF-16 units and would give 4 for the emoji row; as code points
        // it has 3 characters.
        EXPECT_EQ(text->characterCount(), c.text.toUcs4().size());
        EXPECT_EQ(text->text(0, text->characterCount()), c.text);
        EXPECT_EQ(text->cursorPosition(), c.caretOffset);
        int start = -1;
        int end = -1;
        EXPECT_EQ(text->textAtOffset(c.caretOffset, QAccessible::LineBoundary, &start, &end),
                  c.caretLine);
        // The reported bounds must enclose the very text that was returned, including the line's
        // break where it has one.
        EXPECT_EQ(text->text(start, end), c.caretLine);
    }
}

TEST(Accessibility, CharactersAndLinesBeforeAndAfterAnOffset) {
    // The joined text is a, b, break, emoji, c, break, d at offsets 0 to 6, so 7 is the end of the
    // text.
    TKeyArea a({"ab",
                "\xF0\x9F\x98\x80"
                "c",
                "d"});
    QAccessibleTextInterface* text = TextOf(a.area);
    ASSERT_TRUE(text);
    int start = -1;
    int end = -1;
    EXPECT_EQ(text->textAtOffset(3, QAccessible::CharBoundary, &start, &end),
              QStringLiteral("\U0001F600"));
    // The emoji takes two units in a QString but a single offset here.
    EXPECT_EQ(end - start, 1);
    EXPECT_EQ(text->textAfterOffset(3, QAccessible::CharBoundary, &start, &end),
              QStringLiteral("c"));
    EXPECT_EQ(text->textBeforeOffset(3, QAccessible::CharBoundary, &start, &end),
              QStringLiteral("\n"));
    // The end of the text has no character of its own, yet the one before it can still be read.
    EXPECT_EQ(text->textBeforeOffset(7, QAccessible::CharBoundary, &start, &end),
              QStringLiteral("d"));
    EXPECT_EQ(text->textAfterOffset(0, QAccessible::LineBoundary, &start, &end),
              QStringLiteral("\U0001F600c\n"));
    EXPECT_EQ(text->textBeforeOffset(6, QAccessible::LineBoundary, &start, &end),
              QStringLiteral("\U0001F600c\n"));
    // Offset 6 is on the last line, so there is no line after it and the answer is empty.
    EXPECT_EQ(text->textAfterOffset(6, QAccessible::LineBoundary, &start, &end), QString());
}

// Assistive technology counts characters: each offset, past any emoji or
// stray byte, reads the character a user sees there.
TEST(Accessibility, EveryOffsetReadsItsOwnCharacter) {
    TKeyArea a(
        {"\xD0\xB8 \xF0\x9F\x98\x80 \xD1\x8D\xD0\xBC\xD0\xBE\xD0\xB4\xD0\xB7\xD0\xB8 "
         "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD",
         "\xE4\xB8\xAD\xE6\x96\x87 \xFF \xF0\x9D\x84\x9E"});
    // The thumb and its skin tone are two code points and so two offsets, although they are drawn
    // as one sign. The stray byte \xFF appears as U+FFFD.
    const QList<uint> chars =
        QStringLiteral("и 😀 эмодзи 👍🏽\n中文 \uFFFD 𝄞").toUcs4();
    QAccessibleTextInterface* text = TextOf(a.area);
    ASSERT_TRUE(text);
    // Stops the test on a difference, since the loop takes its offsets from the expected
    // characters and would compare shifted ones.
    ASSERT_EQ(text->characterCount(), chars.size());
    for (int offset = 0; offset < chars.size(); ++offset) {
        SCOPED_TRACE(offset);
        const char32_t code = chars[offset];
        const QString expected = QString::fromUcs4(&code, 1);
        EXPECT_EQ(text->text(offset, offset + 1), expected);
        int start = -1;
        int end = -1;
        EXPECT_EQ(text->textAtOffset(offset, QAccessible::CharBoundary, &start, &end), expected);
        EXPECT_EQ(std::make_pair(start, end), std::make_pair(offset, offset + 1));
        // Setting the caret and reading it back goes from offset to byte and back again, and must
        // return the same offset.
        text->setCursorPosition(offset);
        EXPECT_EQ(text->cursorPosition(), offset);
    }
}

struct CaretCase {
    int offset;
    TBufferCoord place;
};

TEST(Accessibility, MovingTheCaretAndSelectingByOffsets) {
    TKeyArea a({"a\xD0\xB6",
                "\xF0\x9F\x98\x80"
                "z"});
    QAccessibleTextInterface* text = TextOf(a.area);
    ASSERT_TRUE(text);
    // Offset 2 is the end of "aж", byte 3 as ж has two bytes; offset 3 starts the next line, and 4
    // is byte 4, past the emoji. An offset beyond the text, such as 99, goes to its end.
    const CaretCase cases[] = {{0, {0, 0}}, {1, {0, 1}}, {2, {0, 3}}, {3, {1, 0}},
                               {4, {1, 4}}, {5, {1, 5}}, {99, {1, 5}}};
    for (const CaretCase& c : cases) {
        SCOPED_TRACE(c.offset);
        text->setCursorPosition(c.offset);
        EXPECT_EQ(a.Selection().Caret, c.place);
        EXPECT_EQ(text->cursorPosition(), std::min(c.offset, 5));
    }
    // The first argument is the selection's index. Offsets 1 to 4 cover ж, the break and the
    // emoji; the end is exclusive.
    text->setSelection(0, 1, 4);
    EXPECT_EQ(a.area.Buffer().SelectedText(), "\xD0\xB6\n\xF0\x9F\x98\x80");
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(text->selectionCount(), 1);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(1, 4));
    text->removeSelection(0);
    EXPECT_EQ(text->selectionCount(), 0);
}

TEST(Accessibility, EditingThroughTheInterfaceIsOneUndoableCommandEach) {
    TKeyArea a({"one", "two"});
    QAccessibleEditableTextInterface* edit =
        QAccessible::queryAccessibleInterface(&a.area)->editableTextInterface();
    ASSERT_TRUE(edit);
    // Offset 3 is the end of "one", before its break, so the inserted break leaves "two" on a line
    // of its own.
    edit->insertText(3, QStringLiteral("!\nжж"));
    EXPECT_EQ(LinesOf(a.area.Lines()),
              (std::vector<std::string>{"one!", "\xD0\xB6\xD0\xB6", "two"}));
    // "one!" and its break fill offsets 0 to 4, which puts жж at 5 and 6, with 7 as the exclusive
    // end.
    edit->replaceText(5, 7, QStringLiteral("x"));
    EXPECT_EQ(LinesOf(a.area.Lines()), (std::vector<std::string>{"one!", "x", "two"}));
    // Takes "one!" together with its break, so that "x" becomes the first line.
    edit->deleteText(0, 5);
    EXPECT_EQ(LinesOf(a.area.Lines()), (std::vector<std::string>{"x", "two"}));
    // One undo for each of the three edits restores the text, and nothing may be left to undo
    // after them.
    a.Press("Ctrl+Z Ctrl+Z Ctrl+Z");
    EXPECT_EQ(LinesOf(a.area.Lines()), (std::vector<std::string>{"one", "two"}));
    EXPECT_FALSE(a.area.Buffer().UndoHistory().CanUndo());
}

TEST(Accessibility, CharacterRectanglesAndPointsMeetOnTheGrid) {
    TKeyArea a(
        {"a\xE4\xB8\xAD"
         "b"});
    QAccessibleTextInterface* text = TextOf(a.area);
    ASSERT_TRUE(text);
    // Offset, byte and width in cells: 中 is one character of three bytes and two cells, so "b" has
    // offset 2 but byte 4.
    for (const auto& [offset, byte, cells] : {std::tuple{0, 0, 1}, {1, 1, 2}, {2, 4, 1}}) {
        SCOPED_TRACE(offset);
        const QRect rect = text->characterRect(offset);
        // The interface answers in screen coordinates, whereas PointOf gives a point of the
        // viewport.
        EXPECT_EQ(rect.topLeft(), a.area.viewport()->mapToGlobal(a.area.PointOf({0, byte})));
        EXPECT_EQ(rect.size(), QSize(cells * a.area.CharWidth(), a.area.LineHeight()));
        // One pixel in from the corner lies inside the character's own cell, clear of its
        // neighbours.
        EXPECT_EQ(text->offsetAtPoint(rect.topLeft() + QPoint(1, 1)), offset);
    }
}

}  // namespace
