/*
 * Turns a Qt key press into a shortcut code, a virtual key plus modifier flags. The event overload
 * gathers the key data and the platform's kind of native code; KeyCode then tries the special
 * keys, the letter or digit Qt reports, the native code and last the shifted symbol, and takes the
 * first match. Zero means no shortcut.
 */
#include "KeyMapping.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <array>
#include <string_view>
#include <utility>

namespace {

// Qt reports Shift+Tab as Backtab, so both give VkTab and the Shift modifier tells them apart.
constexpr std::array<std::pair<int, TShortCut>, 14> SpecialKeys{{
    {Qt::Key_Backspace, VkBack},
    {Qt::Key_Tab, VkTab},
    {Qt::Key_Backtab, VkTab},
    {Qt::Key_Return, VkReturn},
    {Qt::Key_Enter, VkReturn},
    {Qt::Key_PageUp, VkPrior},
    {Qt::Key_PageDown, VkNext},
    {Qt::Key_End, VkEnd},
    {Qt::Key_Home, VkHome},
    {Qt::Key_Left, VkLeft},
    {Qt::Key_Up, VkUp},
    {Qt::Key_Right, VkRight},
    {Qt::Key_Down, VkDown},
    {Qt::Key_Insert, VkInsert},
}};

bool IsLetterOrDigit(quint32 code) {
    return (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9');
}

// The keys of the main block by evdev code plus 8, as a US layout labels them.
TShortCut FromXkbKeycode(quint32 keycode) {
    constexpr std::string_view Digits = "1234567890";  // keycodes 10 to 19
    constexpr std::string_view TopRow = "QWERTYUIOP";  // 24 to 33
    constexpr std::string_view HomeRow = "ASDFGHJKL";  // 38 to 46
    constexpr std::string_view BottomRow = "ZXCVBNM";  // 52 to 58
    // Keycode 26 in the row from 24 has index 2, 'E'; a keycode outside the row gives 0, so the
    // next row is tried.
    const auto from = [keycode](std::string_view row, quint32 first) -> TShortCut {
        return keycode >= first && keycode < first + row.size() ? row[keycode - first] : 0;
    };
    if (TShortCut key = from(Digits, 10)) return key;
    if (TShortCut key = from(TopRow, 24)) return key;
    if (TShortCut key = from(HomeRow, 38)) return key;
    return from(BottomRow, 52);
}

// The digit under a shifted symbol of the US layout.
TShortCut FromShiftedDigit(int key) {
    constexpr std::string_view Symbols = ")!@#$%^&*(";
    // The range is checked before the cast, since a key such as 0x121 would be cut down to '!'.
    // The index found is the digit: '(' at 9 gives '9'.
    const size_t at = key > 0 && key < 128 ? Symbols.find(static_cast<char>(key)) : Symbols.npos;
    return at == Symbols.npos ? 0 : static_cast<TShortCut>('0' + at);
}

TShortCut KeyCode(const TKeyPress& press, TNativeKeys nativeKeys) {
    if (press.Key == Qt::Key_Delete) return VkDelete;
    for (const auto& [qtKey, code] : SpecialKeys)
        if (press.Key == qtKey) return code;
    // Qt's letter goes before the key's position, so a Latin layout keeps its own labels. Under a
    // Cyrillic layout Key is no Latin letter, and on XKB platforms keycode 38 still gives 'A'.
    if (IsLetterOrDigit(static_cast<quint32>(press.Key))) return static_cast<TShortCut>(press.Key);
    if (nativeKeys == TNativeKeys::WindowsVirtualKeys && IsLetterOrDigit(press.NativeVirtualKey))
        return static_cast<TShortCut>(press.NativeVirtualKey);
    if (nativeKeys == TNativeKeys::XkbKeycodes)
        if (TShortCut key = FromXkbKeycode(press.NativeScanCode)) return key;
    return FromShiftedDigit(press.Key);
}

}  // namespace

TNativeKeys NativeKeysOfPlatform() {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland")))
        return TNativeKeys::XkbKeycodes;
    if (platform == QLatin1String("windows")) return TNativeKeys::WindowsVirtualKeys;
    return TNativeKeys::None;
}

TShortCut ShortCutOf(const TKeyPress& press, TNativeKeys nativeKeys) {
    const TShortCut key = KeyCode(press, nativeKeys);
    // Shift, Ctrl or Alt pressed alone ends here, so flags without a key never form a shortcut.
    if (key == 0) return 0;
    TShortCut modifiers = 0;
    if (press.Modifiers & Qt::ShiftModifier) modifiers += ShiftShortCut;
    if (press.Modifiers & Qt::ControlModifier) modifiers += CtrlShortCut;
    if (press.Modifiers & Qt::AltModifier) modifiers += AltShortCut;
    return key + modifiers;
}

TShortCut ShortCutOf(const QKeyEvent& event) {
    return ShortCutOf(
        {event.key(), event.modifiers(), event.nativeScanCode(), event.nativeVirtualKey()},
        NativeKeysOfPlatform());
}
