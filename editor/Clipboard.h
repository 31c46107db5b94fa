#pragma once

#include <optional>
#include <string>

#include "Selection.h"

// Text on the system clipboard as the editing area copies it: the exact bytes
// of the selection and the mode it was selected in, so that a column block or
// whole lines paste back in their own shape.
struct TClipboardText {
    std::string Bytes;
    TSelectionMode Shape = smNormal;
};

// The MIME types that carry the bytes and the shape. Other programs get the
// bytes as UTF-8 text with stray bytes replaced, and their text pastes as
// plain text.
constexpr const char* ByteMimeType = "application/x-velmora-line-bytes";
constexpr const char* ShapeMimeType = "application/x-velmora-selection-mode";

void CopyToClipboard(const TClipboardText& text);
// Nothing when the clipboard holds no text.
std::optional<TClipboardText> ClipboardText();
