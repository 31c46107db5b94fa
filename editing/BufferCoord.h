#pragma once

#include <compare>

// A place in the document: a line index and a byte offset within that line,
// both from 0. The offset may lie beyond the line's end, in the virtual space
// the caret may enter; typing there fills the gap with spaces first.
struct TBufferCoord {
    int Line = 0;
    int Byte = 0;

    auto operator<=>(const TBufferCoord&) const = default;
};
