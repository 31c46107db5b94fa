#pragma once

#include <QString>
#include <string_view>

#include "TextEncoding.h"

// A line's bytes as the UTF-16 text that input methods and assistive
// technology read. Each valid UTF-8 sequence is its code point and each stray
// byte one U+FFFD, so offsets on both sides map one to one at every sequence
// start, whatever bytes the line holds. In a single-byte encoding each byte
// is its character, one unit, or U+FFFD where it stands for none.

QString TextOfBytes(std::string_view bytes, TTextEncoding encoding);
// The UTF-16 units the bytes up to end read as; end is cut to the line.
int UnitsBefore(std::string_view bytes, int end, TTextEncoding encoding);
// The byte where the text's units-th unit begins: the line's size for units
// at or past the end, a sequence start for units inside a surrogate pair.
int ByteOfUnit(std::string_view bytes, int units, TTextEncoding encoding);
