#pragma once

#include <string>

class QWidget;

// Sends one step of a key script to target as real key events: a key as Qt
// writes it ("Ctrl+Shift+Left", "Shift+Tab", "Alt+Shift+Backspace"), or text
// in brackets, typed one key press per character ("[a b]"), a character
// beyond the 16-bit range included.
void PressKey(QWidget& target, const std::string& step);
