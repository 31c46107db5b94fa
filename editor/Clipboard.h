#pragma once

#include <memory>

#include "ClipboardText.h"

// The MIME types that carry the bytes, the shape and the bytes' encoding.
// Other programs get the text as Unicode, stray bytes replaced, and their
// text pastes as plain UTF-8 text.
constexpr const char* ByteMimeType = "application/x-velmora-line-bytes";
constexpr const char* ShapeMimeType = "application/x-velmora-selection-mode";
constexpr const char* EncodingMimeType = "application/x-velmora-encoding";

void CopyToClipboard(TClipboardText text);
// Nothing when the clipboard holds no text. Text we copied ourselves is
// shared, not copied again.
std::shared_ptr<const TClipboardText> ClipboardText();
