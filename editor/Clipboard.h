#pragma once

#include <memory>

#include "ClipboardText.h"

// The MIME types that carry the bytes and the shape. Other programs get the
// bytes as UTF-8 text with stray bytes replaced, and their text pastes as
// plain text.
constexpr const char* ByteMimeType = "application/x-velmora-line-bytes";
constexpr const char* ShapeMimeType = "application/x-velmora-selection-mode";

void CopyToClipboard(TClipboardText text);
// Nothing when the clipboard holds no text. Text we copied ourselves is
// shared, not copied again.
std::shared_ptr<const TClipboardText> ClipboardText();
