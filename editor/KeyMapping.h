#pragma once

#include <Qt>

#include "KeyBindings.h"

class QKeyEvent;

// How a platform reports the physical key in a key event's native fields.
enum class TNativeKeys {
    None,
    // X11 and Wayland: the native scan code is the evdev code plus 8.
    XkbKeycodes,
    // Windows: the native virtual key is the shortcut's own key code.
    WindowsVirtualKeys,
};

// The native key scheme of the running platform.
TNativeKeys NativeKeysOfPlatform();

// The fields of a key press that decide its shortcut.
struct TKeyPress {
    int Key;
    Qt::KeyboardModifiers Modifiers;
    quint32 NativeScanCode = 0;
    quint32 NativeVirtualKey = 0;
};

// The shortcut code of a key press, 0 for a key no binding can name.
//
// Latin letters and digits come from the key itself. When the key is none of
// them, as with a Cyrillic letter on a Russian layout or the "#" that Shift+3
// gives on a US layout, the physical key decides, so Ctrl+C stays Ctrl+C on
// every layout; without native fields a shifted digit symbol of the US layout
// is taken back to its digit.
TShortCut ShortCutOf(const TKeyPress& press, TNativeKeys nativeKeys);
TShortCut ShortCutOf(const QKeyEvent& event);
