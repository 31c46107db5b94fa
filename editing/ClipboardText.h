#pragma once

#include <string>

#include "Selection.h"

// Text on a clipboard as the editing area copies it: the exact bytes of the
// selection and the mode it was selected in, so that a column block or whole
// lines paste back in their own shape.
struct TClipboardText {
    std::string Bytes;
    TSelectionMode Shape = smNormal;
};
