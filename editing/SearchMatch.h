#pragma once

#include "BufferCoord.h"

// Where one match of a search lies: from Start up to End, which may lie on a
// later line when the pattern holds a line break. Never empty.
struct TSearchMatch {
    TBufferCoord Start;
    TBufferCoord End;

    bool operator==(const TSearchMatch&) const = default;
};
