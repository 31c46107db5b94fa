#pragma once

#include <string_view>

#include "BufferCoord.h"

// One edit of the text as it was just made, done, undone or redone alike: at
// Start, the Removed bytes (lines joined by '\n') gave way to the text that
// now lies between Start and InsertedEnd. Removed is valid only while the
// edit is told. For whoever follows the text itself rather than its lines:
// assistive technology, which is told what an edit removed as well as what
// it inserted.
struct TTextEdit {
    TBufferCoord Start;
    std::string_view Removed;
    TBufferCoord InsertedEnd;
};
