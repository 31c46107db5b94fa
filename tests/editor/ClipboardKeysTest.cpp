/*
 * Checks cutting, copying and pasting by key, what the clipboard then holds, and which pointer is
 * shown meanwhile. The editor's own copy keeps raw bytes and the selection's shape, while other
 * programs read it as Unicode text. The pointer tests look at the override cursor at the moment
 * lines are invalidated, since it is gone once the command has ended.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QMimeData>
#include <string>
#include <vector>

#include "Clipboard.h"
#include "KeyScript.h"

namespace {

TEST(ClipboardKeys, CopyCutPasteOnAllTheirKeysAndSelectAll) {
    // Where a row ends in a string, that text is on the clipboard before the keys are pressed.
    // "p\r\nq" pasted at 1 in "ab" gives "ap" and "qb", with the carriage return dropped.
    RunKeyCases({
        // clang-format off
        {"Ctrl+C, then Ctrl+V at the end",
         {"abc"}, {{0, 0}, {0, 2}}, "Ctrl+C End Ctrl+V",
         {"abcab"}, {{0, 5}}, 1},
        {"Ctrl+Ins, then Shift+Ins",
         {"abc"}, {{0, 0}, {0, 2}}, "Ctrl+Ins End Shift+Ins",
         {"abcab"}, {{0, 5}}, 1},
        {"Ctrl+X cuts, then Ctrl+V",
         {"abc"}, {{0, 0}, {0, 2}}, "Ctrl+X End Ctrl+V",
         {"cab"}, {{0, 3}}, 2},
        {"Shift+Del cuts",
         {"abc", "d"}, {{0, 1}, {1, 0}}, "Shift+Del",
         {"ad"}, {{0, 1}}, 1},
        {"pasting replaces the selection",
         {"abc"}, {{0, 0}, {0, 1}}, "Ctrl+C Right Shift+Right Ctrl+V",
         {"aba"}, {{0, 3}}, 1},
        {"another program's CR LF text pastes as lines",
         {"ab"}, {{0, 1}}, "Ctrl+V",
         {"ap", "qb"}, {{1, 1}}, 1, smNormal, false, "p\r\nq"},
        {"Ctrl+A selects everything",
         {"a", "bc"}, {{0, 1}}, "Ctrl+A",
         {"a", "bc"}, {{0, 0}, {1, 2}}},
        {"Ctrl+A and typing replace everything",
         {"a", "bc"}, {{0, 1}}, "Ctrl+A [x]",
         {"x"}, {{0, 1}}, 1},
        {"Ctrl+C without a selection keeps the clipboard",
         {"abc"}, {{0, 1}}, "Ctrl+C Ctrl+V",
         {"akeptbc"}, {{0, 5}}, 1, smNormal, false, "kept"},
        // clang-format on
    });
}

TEST(ClipboardKeys, CopiedBytesAndShapeReachTheClipboard) {
    TKeyArea a({"a\tb\xFF", "\xD0\xBF\xD1\x80"});
    a.Press("Shift+End Shift+Down Ctrl+C");
    const std::shared_ptr<const TClipboardText> normal = ClipboardText();
    ASSERT_TRUE(normal);
    EXPECT_EQ(normal->Bytes, "a\tb\xFF\n\xD0\xBF\xD1\x80");
    EXPECT_EQ(normal->Shape, smNormal);
    // Comparing shared pointers compares addresses, so both calls must hand out the same object.
    EXPECT_EQ(ClipboardText(), normal) << "our own copy is shared with a paste, not copied";
    // The stray byte \xFF cannot be expressed as text and reads as U+FFFD here, though the
    // editor's own bytes above still hold it.
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("a\tb\uFFFD\n\u043F\u0440"))
        << "other programs get UTF-8";

    a.Press("Ctrl+Shift+L Ctrl+C");
    EXPECT_EQ(ClipboardText()->Shape, smLine);
    // A selection of whole lines is copied with the break after its last line, which the normal
    // one lacks.
    EXPECT_EQ(ClipboardText()->Bytes, "a\tb\xFF\n\xD0\xBF\xD1\x80\n");
}

// The pointer shape in force while the keys' command repaints lines.
Qt::CursorShape ShapeDuringCommand(TKeyArea& a, const char* keys) {
    // Remains the arrow if no override cursor is seen while lines are invalidated.
    Qt::CursorShape shape = Qt::ArrowCursor;
    a.area.OnLinesInvalidated = [&](int, int) {
        if (const QCursor* cursor = QGuiApplication::overrideCursor()) shape = cursor->shape();
    };
    a.Press(keys);
    // The hook refers to a local variable and must not outlive this call.
    a.area.OnLinesInvalidated = nullptr;
    return shape;
}

TEST(ClipboardKeys, ClipboardCommandsShowTheWaitPointerAndKeystrokesDoNot) {
    TKeyArea a({"abc", "def"});
    EXPECT_EQ(ShapeDuringCommand(a, "[x]"), Qt::ArrowCursor);
    EXPECT_EQ(ShapeDuringCommand(a, "Shift+Down Ctrl+X"), Qt::WaitCursor);
    EXPECT_EQ(ShapeDuringCommand(a, "Ctrl+Z"), Qt::ArrowCursor) << "a small step to undo";
    EXPECT_EQ(ShapeDuringCommand(a, "End Ctrl+V"), Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "taken away when the command ends";
}

TEST(ClipboardKeys, ChangesOfManyLinesShowTheWaitPointer) {
    // 20001 lines of 60 bytes are 1,200,060 bytes even without their breaks, which is above the
    // 1,048,576 of a MiB.
    TKeyArea a(std::vector<std::string>(20001, std::string(60, 'a')));
    EXPECT_EQ(ShapeDuringCommand(a, "Ctrl+A [y]"), Qt::WaitCursor);
    EXPECT_EQ(ShapeDuringCommand(a, "Ctrl+Z"), Qt::WaitCursor) << "over a MiB to put back";
    EXPECT_EQ(ShapeDuringCommand(a, "Ctrl+Shift+Z"), Qt::WaitCursor);
    // The document is a single short line again, so typing is a small change and shows no wait
    // pointer.
    EXPECT_EQ(ShapeDuringCommand(a, "[z]"), Qt::ArrowCursor);
}

}  // namespace
