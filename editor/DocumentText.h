#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "TextEncoding.h"

// Text between Qt and a document: whatever the user types, pastes or drops
// becomes bytes of the document's encoding, and the document's bytes become
// Unicode for other programs.

// Text as bytes of encoding; a character the encoding cannot hold becomes an
// HTML numeric character reference (see EncodeUtf8).
std::string DocumentBytes(const QString& text, TTextEncoding encoding);
// Bytes of encoding as text; a byte that stands for no character, or a stray
// byte of UTF-8, becomes U+FFFD.
QString DocumentText(std::string_view bytes, TTextEncoding encoding);
