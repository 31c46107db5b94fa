#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "KeyBindings.h"

namespace {

// The bindings as stored shortcut code and command number, written out as
// plain numbers so that a wrong constant cannot hide behind its name.
const std::vector<std::pair<int, int>> ExpectedBindings = {
    {38, 3},       // Up, ecUp
    {8230, 103},   // Shift+Up, ecSelUp
    {16422, 211},  // Ctrl+Up, ecScrollUp
    {40, 4},       // Down, ecDown
    {8232, 104},   // Shift+Down, ecSelDown
    {16424, 212},  // Ctrl+Down, ecScrollDown
    {37, 1},       // Left, ecLeft
    {8229, 101},   // Shift+Left, ecSelLeft
    {16421, 5},    // Ctrl+Left, ecWordLeft
    {24613, 105},  // Ctrl+Shift+Left, ecSelWordLeft
    {39, 2},       // Right, ecRight
    {8231, 102},   // Shift+Right, ecSelRight
    {16423, 6},    // Ctrl+Right, ecWordRight
    {24615, 106},  // Ctrl+Shift+Right, ecSelWordRight
    {34, 10},      // PageDown, ecPageDown
    {8226, 110},   // Shift+PageDown, ecSelPageDown
    {16418, 14},   // Ctrl+PageDown, ecPageBottom
    {24610, 114},  // Ctrl+Shift+PageDown, ecSelPageBottom
    {33, 9},       // PageUp, ecPageUp
    {8225, 109},   // Shift+PageUp, ecSelPageUp
    {16417, 13},   // Ctrl+PageUp, ecPageTop
    {24609, 113},  // Ctrl+Shift+PageUp, ecSelPageTop
    {36, 7},       // Home, ecLineStart
    {8228, 107},   // Shift+Home, ecSelLineStart
    {16420, 15},   // Ctrl+Home, ecEditorTop
    {24612, 115},  // Ctrl+Shift+Home, ecSelEditorTop
    {35, 8},       // End, ecLineEnd
    {8227, 108},   // Shift+End, ecSelLineEnd
    {16419, 16},   // Ctrl+End, ecEditorBottom
    {24611, 116},  // Ctrl+Shift+End, ecSelEditorBottom
    {45, 223},     // Insert, ecToggleMode
    {16429, 201},  // Ctrl+Insert, ecCopy
    {8237, 604},   // Shift+Insert, ecPaste
    {46, 502},     // Delete, ecDeleteChar
    {8238, 603},   // Shift+Delete, ecCut
    {8, 501},      // Backspace, ecDeleteLastChar
    {8200, 501},   // Shift+Backspace, ecDeleteLastChar
    {16392, 504},  // Ctrl+Backspace, ecDeleteLastWord
    {32776, 601},  // Alt+Backspace, ecUndo
    {40968, 602},  // Alt+Shift+Backspace, ecRedo
    {13, 509},     // Enter, ecLineBreak
    {16449, 199},  // Ctrl+A, ecSelectAll
    {16451, 201},  // Ctrl+C, ecCopy
    {24649, 610},  // Ctrl+Shift+I, ecBlockIndent
    {16461, 509},  // Ctrl+M, ecLineBreak
    {16462, 510},  // Ctrl+N, ecInsertLine
    {16468, 503},  // Ctrl+T, ecDeleteWord
    {24661, 611},  // Ctrl+Shift+U, ecBlockUnindent
    {16470, 604},  // Ctrl+V, ecPaste
    {16472, 603},  // Ctrl+X, ecCut
    {16473, 507},  // Ctrl+Y, ecDeleteLine
    {24665, 506},  // Ctrl+Shift+Y, ecDeleteEOL
    {16474, 601},  // Ctrl+Z, ecUndo
    {24666, 602},  // Ctrl+Shift+Z, ecRedo
    {16432, 301},  // Ctrl+0, ecGotoMarker0
    {16433, 302},  // Ctrl+1, ecGotoMarker1
    {16434, 303},  // Ctrl+2, ecGotoMarker2
    {16435, 304},  // Ctrl+3, ecGotoMarker3
    {16436, 305},  // Ctrl+4, ecGotoMarker4
    {16437, 306},  // Ctrl+5, ecGotoMarker5
    {16438, 307},  // Ctrl+6, ecGotoMarker6
    {16439, 308},  // Ctrl+7, ecGotoMarker7
    {16440, 309},  // Ctrl+8, ecGotoMarker8
    {16441, 310},  // Ctrl+9, ecGotoMarker9
    {24624, 351},  // Ctrl+Shift+0, ecSetMarker0
    {24625, 352},  // Ctrl+Shift+1, ecSetMarker1
    {24626, 353},  // Ctrl+Shift+2, ecSetMarker2
    {24627, 354},  // Ctrl+Shift+3, ecSetMarker3
    {24628, 355},  // Ctrl+Shift+4, ecSetMarker4
    {24629, 356},  // Ctrl+Shift+5, ecSetMarker5
    {24630, 357},  // Ctrl+Shift+6, ecSetMarker6
    {24631, 358},  // Ctrl+Shift+7, ecSetMarker7
    {24632, 359},  // Ctrl+Shift+8, ecSetMarker8
    {24633, 360},  // Ctrl+Shift+9, ecSetMarker9
    {24654, 231},  // Ctrl+Shift+N, ecNormalSelect
    {24643, 232},  // Ctrl+Shift+C, ecColumnSelect
    {24652, 233},  // Ctrl+Shift+L, ecLineSelect
    {9, 612},      // Tab, ecTab
    {8201, 613},   // Shift+Tab, ecShiftTab
    {24642, 250},  // Ctrl+Shift+B, ecMatchBracket
};

TEST(KeyBindings, HoldExactlyTheEightyRowsInOrder) {
    std::vector<std::pair<int, int>> stored;
    for (const TEditKeyStroke& keystroke : EditAreaKeystrokes())
        stored.emplace_back(keystroke.ShortCut, keystroke.Command);
    EXPECT_EQ(stored, ExpectedBindings);
}

TEST(KeyBindings, LookUpTheCommandOfAShortCut) {
    const auto keystrokes = EditAreaKeystrokes();
    EXPECT_EQ(CommandFor(keystrokes, CtrlShortCut + 'N'), ecInsertLine);
    EXPECT_EQ(CommandFor(keystrokes, CtrlShortCut + 'Y'), ecDeleteLine);
    EXPECT_EQ(CommandFor(keystrokes, AltShortCut + ShiftShortCut + VkBack), ecRedo);
    EXPECT_EQ(CommandFor(keystrokes, CtrlShortCut + 'S'), ecNone) << "no binding saves";
    EXPECT_EQ(CommandFor(keystrokes, CtrlShortCut + 'O'), ecNone);
}

}  // namespace
