#pragma once

#include <string_view>

#include "TextEncoding.h"

// The single-byte encoding whose reading of bytes is the likeliest text: each
// encoding reads them as characters, and the pairs of neighbouring characters
// are weighed by how often they occur in the languages written in it
// (Russian, Ukrainian and Bulgarian for the Cyrillic ones, German, French,
// Spanish and Italian for Windows-1252). Two encodings are weighed on the
// pairs they read differently; bytes that no two read differently give
// Windows-1252.
TTextEncoding LikeliestByLetterPairs(std::string_view bytes);
