/*
 * Checks how the editing area answers input methods: composing, committing, and the queries about
 * caret and surrounding text. Composed text is compared by screenshots, since it must show on
 * screen without entering the lines or the undo history, while committed text must become one
 * undoable edit. The document counts places in bytes and input methods count UTF-16 units, so most
 * tables use characters whose two counts differ.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QTest>
#include <optional>
#include <string>
#include <vector>

#include "KeyScript.h"

// Input methods drive the editing area with real QInputMethodEvents, as the
// platform's input context sends them.

namespace {

// Without a cursor no attribute is sent at all. An empty preedit cancels the composing, as nothing
// is committed with it.
void SendComposing(TEditArea& area, const QString& preedit, std::optional<int> cursor = {}) {
    QList<QInputMethodEvent::Attribute> attributes;
    if (cursor) attributes.append({QInputMethodEvent::Cursor, *cursor, 1, {}});
    QInputMethodEvent event(preedit, attributes);
    QCoreApplication::sendEvent(&area, &event);
}

// replaceFrom is relative to the caret, and both numbers count UTF-16 units. The event's preedit
// is empty, so it also ends any composing.
void SendCommit(TEditArea& area, const QString& text, int replaceFrom = 0, int replaceLength = 0) {
    QInputMethodEvent event;
    event.setCommitString(text, replaceFrom, replaceLength);
    QCoreApplication::sendEvent(&area, &event);
}

// One fixed format makes images comparable pixel by pixel.
QImage Painted(TEditArea& area) {
    return area.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The smallest rectangle that holds every pixel where the two images differ.
QRect Differing(const QImage& a, const QImage& b) {
    // Starts as a null rectangle, which uniting ignores, so equal images give an empty result.
    // Both images must have the same size.
    QRect found;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) found |= QRect(x, y, 1, 1);
    return found;
}

struct ComposeCase {
    const char* name;
    // Line feeds separate the document's lines.
    std::string line;
    TBufferCoord caret;
    QString composed;
    int cells;
};

TEST(InputMethod, ComposedTextShowsAtTheCaretAndStaysOutOfTheDocument) {
    const ComposeCase cases[] = {
        {"Cyrillic in the middle of a line", "abcdef", {0, 2}, QStringLiteral("при"), 3},
        {"CJK takes two cells a character", "abcdef", {0, 3}, QStringLiteral("中文"), 4},
        {"on a second line, after a wide character",
         "x\n\xE4\xB8\xAD"
         "ab",
         {1, 3},
         QStringLiteral("ж"),
         1},
    };
    for (const ComposeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines;
        // Splits at line feeds. For "x\n中ab", the first round finds the feed at 1 and takes "x";
        // the second starts at 2, finds none and takes the rest, which ends the loop.
        for (size_t at = 0, end = 0; end != std::string::npos; at = end + 1) {
            end = c.line.find('\n', at);
            lines.push_back(c.line.substr(at, end == std::string::npos ? end : end - at));
        }
        TKeyArea a(lines);
        a.Select(c.caret);
        // Taken after the caret is placed, so that only the composed text can make the two images
        // differ.
        const QImage before = Painted(a.area);

        SendComposing(a.area, c.composed);
        EXPECT_EQ(LinesOf(a.area.Lines()), lines) << "composing leaves the store alone";
        EXPECT_FALSE(a.area.Buffer().UndoHistory().CanUndo());
        EXPECT_EQ(a.area.Preedit().Text(), c.composed);

        const QRect changed = Differing(before, Painted(a.area));
        const QPoint caret = a.area.PointOf(c.caret);
        // Fatal, because the edges of an empty rectangle would say nothing.
        ASSERT_FALSE(changed.isEmpty()) << "the composed text must show";
        EXPECT_EQ(changed.left(), caret.x());
        // QRect::right() is the last column inside the rectangle, hence the - 1: three cells of
        // width w end at x + 3w - 1.
        EXPECT_EQ(changed.right(), caret.x() + c.cells * a.area.CharWidth() - 1)
            << "its underline spans exactly its cells";
        EXPECT_GE(changed.top(), caret.y());
        EXPECT_LT(changed.bottom(), caret.y() + a.area.LineHeight());
    }
}

struct CommitCase {
    const char* name;
    std::string line;
    // Counted in bytes, like caretAfter, while the two replace fields count UTF-16 units back or
    // forth from here.
    int caretByte;
    QString committed;
    int replaceFrom;
    int replaceLength;
    std::string after;
    int caretAfter;
};

TEST(InputMethod, CommittedTextIsTypedAndUndoesAsOneStep) {
    // The caret lands after the inserted bytes: six Cyrillic letters of two bytes each, typed at
    // byte 1, give 13. In "абx" with the caret at byte 4, replacing from -1 for 1 unit takes both
    // bytes of "б", and the two of "Я" bring the caret back to 4.
    const CommitCase cases[] = {
        {"Cyrillic word", "ab", 1, QStringLiteral("привет"), 0, 0, "aприветb", 13},
        {"CJK word", "ab", 2, QStringLiteral("中文"), 0, 0, "ab中文", 8},
        {"replacing the two units before the caret", "abc", 3, QStringLiteral("ü"), -2, 2,
         "a\xC3\xBC", 3},
        {"replacing counts units, not bytes", "\xD0\xB0\xD0\xB1x", 4, QStringLiteral("Я"), -1, 1,
         "\xD0\xB0\xD0\xAFx", 4},
        {"a replacement with no text deletes", "abc", 1, QString(), 0, 2, "a", 1},
    };
    for (const CommitCase& c : cases) {
        SCOPED_TRACE(c.name);
        TKeyArea a({c.line});
        a.Select(TBufferCoord{0, c.caretByte});
        // Composing comes first, so that the commit has a preedit to clear. For the case with no
        // text this is an empty preedit.
        SendComposing(a.area, c.committed.left(1));
        SendCommit(a.area, c.committed, c.replaceFrom, c.replaceLength);
        EXPECT_EQ(LinesOf(a.area.Lines()), std::vector<std::string>{c.after});
        EXPECT_EQ(a.Selection().Caret, (TBufferCoord{0, c.caretAfter}));
        EXPECT_TRUE(a.area.Preedit().IsEmpty()) << "a commit without preedit ends the composing";
        a.Press("Ctrl+Z");
        EXPECT_EQ(LinesOf(a.area.Lines()), std::vector<std::string>{c.line});
        // Had the replacement and the insertion been recorded apart, or the composing left a step,
        // something would remain to undo.
        EXPECT_FALSE(a.area.Buffer().UndoHistory().CanUndo()) << "one step took it all back";
        a.Press("Ctrl+Shift+Z");
        EXPECT_EQ(LinesOf(a.area.Lines()), std::vector<std::string>{c.after});
    }
}

TEST(InputMethod, CancelledComposingLeavesTheDocumentAndTheScreenAsTheyWere) {
    TKeyArea a({"<b>abc</b>"});
    a.Select(TBufferCoord{0, 4});
    const QImage before = Painted(a.area);
    SendComposing(a.area, QStringLiteral("при"), 1);
    // Makes sure the composing was visible; otherwise the final comparison of the screens would
    // pass without proving anything.
    ASSERT_NE(Painted(a.area), before);
    SendComposing(a.area, QString());
    EXPECT_EQ(LinesOf(a.area.Lines()), std::vector<std::string>{"<b>abc</b>"});
    EXPECT_FALSE(a.area.Buffer().UndoHistory().CanUndo());
    EXPECT_EQ(a.Selection().Caret, (TBufferCoord{0, 4}));
    EXPECT_TRUE(a.area.Preedit().IsEmpty());
    EXPECT_EQ(Painted(a.area), before);
}

QVariant Ask(TEditArea& area, Qt::InputMethodQuery query) { return area.inputMethodQuery(query); }

TEST(InputMethod, TheCaretRectangleFollowsTheCaretAndTheComposingCursor) {
    TKeyArea a({"first", "\xD0\xB0\xD0\xB1\xD0\xB2 x"});
    a.Select(TBufferCoord{1, 4});
    // PointOf answers in the viewport's coordinates, but the query answers in those of the whole
    // widget, so the point is mapped before comparing.
    const QPoint caret = a.area.viewport()->mapTo(&a.area, a.area.PointOf({1, 4}));
    const QRect rectangle = Ask(a.area, Qt::ImCursorRectangle).toRect();
    EXPECT_EQ(rectangle.topLeft(), caret);
    EXPECT_EQ(rectangle.height(), a.area.LineHeight());

    SendComposing(a.area, QStringLiteral("中文字"), 2);
    // The cursor stands after two of the three characters, each two cells wide, so the rectangle
    // moves four cells to the right.
    EXPECT_EQ(Ask(a.area, Qt::ImCursorRectangle).toRect().topLeft(),
              caret + QPoint(4 * a.area.CharWidth(), 0))
        << "two wide characters before the composing cursor";
    EXPECT_TRUE(Ask(a.area, Qt::ImEnabled).toBool());
}

struct SurroundCase {
    const char* name;
    std::string line;
    // In bytes, while cursor and anchor below are UTF-16 units. An anchor on line -1 stands for a
    // line above the caret's.
    TSel selection;
    QString surrounding;
    int cursor;
    int anchor;
};

TEST(InputMethod, SurroundingTextAndPositionsCountUnitsOfTheCaretLine) {
    // In "abжcd", byte 5 is unit 4, because ж takes two bytes but one unit. The emoji goes the
    // other way: four bytes, two units.
    const SurroundCase cases[] = {
        {"caret only",
         "ab\xD0\xB6"
         "cd",
         {{0, 4}},
         QStringLiteral("abжcd"),
         3,
         3},
        {"a selection on the line",
         "ab\xD0\xB6"
         "cd",
         {{0, 1}, {0, 5}},
         QStringLiteral("abжcd"),
         4,
         1},
        {"an anchor on an earlier line counts from the start",
         "ab\xD0\xB6"
         "cd",
         {{-1, 0}, {0, 2}},
         QStringLiteral("abжcd"),
         2,
         0},
        {"a stray byte is one replacement character",
         "a\xFF"
         "b",
         {{0, 3}},
         QStringLiteral("a\uFFFDb"),
         3,
         3},
        {"a character beyond the basic plane is two units",
         "\xF0\x9F\x98\x80x",
         {{0, 4}},
         QStringLiteral("\U0001F600x"),
         2,
         2},
        {"caret in virtual space stands at the line's end",
         "ab",
         {{0, 6}},
         QStringLiteral("ab"),
         2,
         2},
    };
    for (const SurroundCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Such a case gets the line "above" put in front, and moved shifts both ends down by one:
        // {-1, 0} and {0, 2} become {0, 0} and {1, 2}.
        const bool earlierAnchor = c.selection.Anchor.Line < 0;
        TKeyArea a(earlierAnchor ? std::vector<std::string>{"above", c.line}
                                 : std::vector<std::string>{c.line});
        const auto moved = [&](TBufferCoord place) {
            return TBufferCoord{place.Line + (earlierAnchor ? 1 : 0), place.Byte};
        };
        a.area.Buffer().Select(moved(c.selection.Anchor), moved(c.selection.Caret));
        EXPECT_EQ(Ask(a.area, Qt::ImSurroundingText).toString(), c.surrounding);
        EXPECT_EQ(Ask(a.area, Qt::ImCursorPosition).toInt(), c.cursor);
        EXPECT_EQ(Ask(a.area, Qt::ImAnchorPosition).toInt(), c.anchor);
        // The text before the cursor must agree with the surrounding text cut at the reported
        // position.
        EXPECT_EQ(Ask(a.area, Qt::ImTextBeforeCursor).toString(), c.surrounding.left(c.cursor));
    }
}

TEST(InputMethod, OnAVeryLongLineTheSurroundingTextIsAStretchAroundTheCaret) {
    std::string line(100000, 'a');
    // Three bytes replace three, so the length stays the same. Byte 60002 is then the boundary
    // between ж and z, a spot that occurs nowhere else in the line.
    line.replace(60000, 3, "\xD0\xB6z");
    TKeyArea a({line});
    a.Select(TBufferCoord{0, 60002});
    const QString text = Ask(a.area, Qt::ImSurroundingText).toString();
    const int cursor = Ask(a.area, Qt::ImCursorPosition).toInt();
    // Far fewer than the line's 100000 bytes, so the whole line can't have been returned.
    EXPECT_LT(text.size(), 4000);
    // The position counts from the start of the stretch, not of the line; cutting the text there
    // must give back the caret's neighbours on both sides.
    EXPECT_TRUE(text.left(cursor).endsWith(QStringLiteral("aж")));
    EXPECT_TRUE(text.mid(cursor).startsWith(QStringLiteral("za")));
}

}  // namespace
