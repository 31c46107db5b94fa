#pragma once

#include <string>

#include "Selection.h"
#include "TextEncoding.h"

// Text on a clipboard as the editing area copies it: the exact bytes of the
// selection, the mode it was selected in, so that a column block or whole
// lines paste back in their own shape, and the encoding of the bytes, so that
// a paste into a document of another encoding brings the same characters.
struct TClipboardText {
    std::string Bytes;
    TSelectionMode Shape = smNormal;
    TTextEncoding Encoding = TTextEncoding::Utf8;
};
