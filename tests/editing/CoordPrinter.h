#pragma once

#include <ostream>

#include "BufferCoord.h"

// Lets a failing expectation show a place as (line, byte). Every test file
// that compares places includes this, so that the printer gtest builds for
// TBufferCoord is the same everywhere.
inline std::ostream& operator<<(std::ostream& out, const TBufferCoord& place) {
    return out << "(" << place.Line << ", " << place.Byte << ")";
}
