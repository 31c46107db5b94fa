#pragma once

#include <cstdint>
#include <type_traits>

#include "LineText.h"

// The highlighter's state carried from the end of one line to the start of the
// next. Opaque to everyone but the highlighter; compared only for equality.
using TRange = std::intptr_t;

// The state of a line not scanned yet.
constexpr TRange NullRange = -1;

enum TWidthFlag : std::uint32_t {
    TabsPresent = 1u << 0,
    NoTabs = 1u << 1,
    WidthUnknown = 1u << 2,
};

// Fold annotation codes.
enum TFoldState : std::int32_t {
    FoldNone = 0,
    FoldOpens = 2,
    FoldInside = 3,
    FoldCloses = 4,
};

// One line of the document with what the editing area keeps about it.
// Records are moved as raw bytes, never copied field by field.
struct TLineRec {
    TLineText Text;
    void* AssociatedObject;
    TRange Range;
    std::int32_t DisplayWidth;
    std::uint32_t WidthFlags;
    bool Collapsed;
    std::int32_t LowestFoldDepth;
    std::int32_t EndFoldDepth;
    std::int32_t FoldState;
};

static_assert(std::is_trivially_copyable_v<TLineRec>);
