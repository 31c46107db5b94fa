#pragma once

#include <string>

#include "BufferCoord.h"

// One stretch of the text that gives way to other bytes: from Start up to
// End, which may lie on a later line; Bytes holds lines joined by '\n'.
struct TSpanReplacement {
    TBufferCoord Start;
    TBufferCoord End;
    std::string Bytes;
};
