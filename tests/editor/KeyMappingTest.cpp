/*
 * Turns key presses into stored shortcut numbers and compares them with plain expected values.
 * Hand-made presses go through a table together with the kind of native key codes they carry, and
 * one real QKeyEvent goes through the overload that reads its fields itself. A key that no binding
 * names must give 0.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "KeyMapping.h"

namespace {

struct MappingCase {
    const char* name;
    TKeyPress press;
    TNativeKeys nativeKeys;
    int shortCut;
};

const auto Ctrl = Qt::ControlModifier;
const auto Shift = Qt::ShiftModifier;
const auto Alt = Qt::AltModifier;
// The same number stands for the same key whatever layout is active, so the Russian row can still
// expect C.
constexpr quint32 XkbKeyC = 54;
constexpr quint32 XkbKey3 = 12;

// The expected codes add 16384 for Ctrl, 8192 for Shift and 32768 for Alt to the key's own number:
// Ctrl+Shift+End is 16384 + 8192 + 35 = 24611.
const MappingCase MappingCases[] = {
    {"plain Up", {Qt::Key_Up, {}}, TNativeKeys::None, 38},
    {"Ctrl+Shift+End", {Qt::Key_End, Ctrl | Shift}, TNativeKeys::None, 24611},
    {"keypad Enter is Enter", {Qt::Key_Enter, Qt::KeypadModifier}, TNativeKeys::None, 13},
    {"Shift+Tab arrives as Backtab", {Qt::Key_Backtab, Shift}, TNativeKeys::None, 8201},
    {"Alt+Shift+Backspace", {Qt::Key_Backspace, Alt | Shift}, TNativeKeys::None, 40968},
    {"Delete", {Qt::Key_Delete, {}}, TNativeKeys::None, 46},
    {"Ctrl+C on a Latin layout", {Qt::Key_C, Ctrl}, TNativeKeys::None, 16451},
    {"Ctrl+C on a Russian layout under X11",
     {0x0421, Ctrl, XkbKeyC, 0x6F3},
     TNativeKeys::XkbKeycodes,
     16451},
    {"Ctrl+C on a Russian layout under Windows",
     {0x0421, Ctrl, 46, 'C'},
     TNativeKeys::WindowsVirtualKeys,
     16451},
    {"Ctrl+Shift+3 gives # under X11",
     {Qt::Key_NumberSign, Ctrl | Shift, XkbKey3, '#'},
     TNativeKeys::XkbKeycodes,
     24627},
    {"Ctrl+Shift+3 gives # with no native keys",
     {Qt::Key_NumberSign, Ctrl | Shift},
     TNativeKeys::None,
     24627},
    {"Ctrl+Shift+0 gives )", {Qt::Key_ParenRight, Ctrl | Shift}, TNativeKeys::None, 24624},
    {"a key no binding names", {Qt::Key_F5, {}}, TNativeKeys::None, 0},
};

TEST(KeyMapping, TurnsKeyPressesIntoShortCutCodes) {
    for (const MappingCase& c : MappingCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShortCutOf(c.press, c.nativeKeys), c.shortCut);
    }
}

TEST(KeyMapping, ReadsTheFieldsOfARealKeyEvent) {
    // This constructor leaves the native codes at zero, so the result rests on the Qt key and the
    // modifiers.
    const QKeyEvent event(QEvent::KeyPress, Qt::Key_Z, Ctrl | Shift);
    EXPECT_EQ(ShortCutOf(event), 24666);
}

}  // namespace
