/*
 * Holds the default key bindings as a constant table and looks commands up in a list of bindings.
 * A shortcut is one number, the key's code plus its modifier values, so a lookup is a plain
 * comparison of whole codes. The lookup takes the list as a parameter and so works on any
 * bindings, not just the table here.
 */
#include "KeyBindings.h"

#include <array>

namespace {

// The modifiers are separate bits above every key code used here, so adding each at most once
// gives a distinct code for each combination: Ctrl + Shift + Key('C') is 16384 + 8192 + 67 =
// 24643.
constexpr TShortCut Shift = ShiftShortCut;
constexpr TShortCut Ctrl = CtrlShortCut;
constexpr TShortCut Alt = AltShortCut;

// Takes the capital letter: 'C' gives 67, the key's code, while 'c' would give 99, which is a
// different code.
constexpr TShortCut Key(char letterOrDigit) { return static_cast<TShortCut>(letterOrDigit); }

// The size must follow the number of rows: a row too many does not compile, while a row too few
// leaves an entry with shortcut 0. No shortcut occurs twice, though a command may have several, as
// ecCopy does. The marker rows add the digit to ecGotoMarker0 or ecSetMarker0, so the ten commands
// of each kind must stay consecutive in TEditCommand.
constexpr std::array<TEditKeyStroke, 80> Keystrokes{{
    {VkUp, ecUp},
    {Shift + VkUp, ecSelUp},
    {Ctrl + VkUp, ecScrollUp},
    {VkDown, ecDown},
    {Shift + VkDown, ecSelDown},
    {Ctrl + VkDown, ecScrollDown},
    {VkLeft, ecLeft},
    {Shift + VkLeft, ecSelLeft},
    {Ctrl + VkLeft, ecWordLeft},
    {Ctrl + Shift + VkLeft, ecSelWordLeft},
    {VkRight, ecRight},
    {Shift + VkRight, ecSelRight},
    {Ctrl + VkRight, ecWordRight},
    {Ctrl + Shift + VkRight, ecSelWordRight},
    {VkNext, ecPageDown},
    {Shift + VkNext, ecSelPageDown},
    {Ctrl + VkNext, ecPageBottom},
    {Ctrl + Shift + VkNext, ecSelPageBottom},
    {VkPrior, ecPageUp},
    {Shift + VkPrior, ecSelPageUp},
    {Ctrl + VkPrior, ecPageTop},
    {Ctrl + Shift + VkPrior, ecSelPageTop},
    {VkHome, ecLineStart},
    {Shift + VkHome, ecSelLineStart},
    {Ctrl + VkHome, ecEditorTop},
    {Ctrl + Shift + VkHome, ecSelEditorTop},
    {VkEnd, ecLineEnd},
    {Shift + VkEnd, ecSelLineEnd},
    {Ctrl + VkEnd, ecEditorBottom},
    {Ctrl + Shift + VkEnd, ecSelEditorBottom},
    {VkInsert, ecToggleMode},
    {Ctrl + VkInsert, ecCopy},
    {Shift + VkInsert, ecPaste},
    {VkDelete, ecDeleteChar},
    {Shift + VkDelete, ecCut},
    {VkBack, ecDeleteLastChar},
    {Shift + VkBack, ecDeleteLastChar},
    {Ctrl + VkBack, ecDeleteLastWord},
    {Alt + VkBack, ecUndo},
    {Alt + Shift + VkBack, ecRedo},
    {VkReturn, ecLineBreak},
    {Ctrl + Key('A'), ecSelectAll},
    {Ctrl + Key('C'), ecCopy},
    {Ctrl + Shift + Key('I'), ecBlockIndent},
    {Ctrl + Key('M'), ecLineBreak},
    {Ctrl + Key('N'), ecInsertLine},
    {Ctrl + Key('T'), ecDeleteWord},
    {Ctrl + Shift + Key('U'), ecBlockUnindent},
    {Ctrl + Key('V'), ecPaste},
    {Ctrl + Key('X'), ecCut},
    {Ctrl + Key('Y'), ecDeleteLine},
    {Ctrl + Shift + Key('Y'), ecDeleteEOL},
    {Ctrl + Key('Z'), ecUndo},
    {Ctrl + Shift + Key('Z'), ecRedo},
    {Ctrl + Key('0'), TEditCommand(ecGotoMarker0 + 0)},
    {Ctrl + Key('1'), TEditCommand(ecGotoMarker0 + 1)},
    {Ctrl + Key('2'), TEditCommand(ecGotoMarker0 + 2)},
    {Ctrl + Key('3'), TEditCommand(ecGotoMarker0 + 3)},
    {Ctrl + Key('4'), TEditCommand(ecGotoMarker0 + 4)},
    {Ctrl + Key('5'), TEditCommand(ecGotoMarker0 + 5)},
    {Ctrl + Key('6'), TEditCommand(ecGotoMarker0 + 6)},
    {Ctrl + Key('7'), TEditCommand(ecGotoMarker0 + 7)},
    {Ctrl + Key('8'), TEditCommand(ecGotoMarker0 + 8)},
    {Ctrl + Key('9'), TEditCommand(ecGotoMarker0 + 9)},
    {Ctrl + Shift + Key('0'), TEditCommand(ecSetMarker0 + 0)},
    {Ctrl + Shift + Key('1'), TEditCommand(ecSetMarker0 + 1)},
    {Ctrl + Shift + Key('2'), TEditCommand(ecSetMarker0 + 2)},
    {Ctrl + Shift + Key('3'), TEditCommand(ecSetMarker0 + 3)},
    {Ctrl + Shift + Key('4'), TEditCommand(ecSetMarker0 + 4)},
    {Ctrl + Shift + Key('5'), TEditCommand(ecSetMarker0 + 5)},
    {Ctrl + Shift + Key('6'), TEditCommand(ecSetMarker0 + 6)},
    {Ctrl + Shift + Key('7'), TEditCommand(ecSetMarker0 + 7)},
    {Ctrl + Shift + Key('8'), TEditCommand(ecSetMarker0 + 8)},
    {Ctrl + Shift + Key('9'), TEditCommand(ecSetMarker0 + 9)},
    {Ctrl + Shift + Key('N'), ecNormalSelect},
    {Ctrl + Shift + Key('C'), ecColumnSelect},
    {Ctrl + Shift + Key('L'), ecLineSelect},
    {VkTab, ecTab},
    {Shift + VkTab, ecShiftTab},
    {Ctrl + Shift + Key('B'), ecMatchBracket},
}};

}  // namespace

// The span refers to the constant table itself, which lives as long as the program, so callers may
// keep it.
std::span<const TEditKeyStroke> EditAreaKeystrokes() { return Keystrokes; }

// Modifiers must match exactly: Shift + VkBack needs its own row beside VkBack, and Shift +
// VkReturn, which has none in the default table, gives ecNone.
TEditCommand CommandFor(std::span<const TEditKeyStroke> keystrokes, TShortCut shortCut) {
    for (const TEditKeyStroke& keystroke : keystrokes)
        if (keystroke.ShortCut == shortCut) return keystroke.Command;
    return ecNone;
}
