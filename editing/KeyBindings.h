#pragma once

#include <cstdint>
#include <span>

#include "EditCommands.h"

// A shortcut code: a key's virtual-key code plus the modifier values below.
using TShortCut = std::uint16_t;

constexpr TShortCut ShiftShortCut = 8192;
constexpr TShortCut CtrlShortCut = 16384;
constexpr TShortCut AltShortCut = 32768;

// Virtual-key codes of the keys the bindings use; letters and digits are
// their capital ASCII codes.
enum TVirtualKey : TShortCut {
    VkBack = 8,
    VkTab = 9,
    VkReturn = 13,
    VkPrior = 33,
    VkNext = 34,
    VkEnd = 35,
    VkHome = 36,
    VkLeft = 37,
    VkUp = 38,
    VkRight = 39,
    VkDown = 40,
    VkInsert = 45,
    VkDelete = 46,
};

// One key binding of the editing area.
struct TEditKeyStroke {
    TShortCut ShortCut;
    TEditCommand Command;
};

// The editing area's key bindings, in their stored order.
std::span<const TEditKeyStroke> EditAreaKeystrokes();

// The command bound to a shortcut, ecNone when it has none; the first
// binding of a shortcut wins.
TEditCommand CommandFor(std::span<const TEditKeyStroke> keystrokes, TShortCut shortCut);
