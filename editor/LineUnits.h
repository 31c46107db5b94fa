#pragma once

#include <QString>
#include <string_view>

#include "TextEncoding.h"

// A line's bytes as the text that input methods and assistive technology
// read. Each valid UTF-8 sequence is its code point and each stray byte one
// U+FFFD, so offsets on both sides map one to one at every sequence start,
// whatever bytes the line holds. In a single-byte encoding each byte is its
// character, or U+FFFD where it stands for none.
//
// Input methods count UTF-16 units, a code point past U+FFFF two of them;
// assistive technology counts characters, every code point one.

QString TextOfBytes(std::string_view bytes, TTextEncoding encoding);
// The UTF-16 units the bytes up to end read as; end is cut to the line.
int UnitsBefore(std::string_view bytes, int end, TTextEncoding encoding);
// The byte where the text's units-th unit begins: the line's size for units
// at or past the end, a sequence start for units inside a surrogate pair.
int ByteOfUnit(std::string_view bytes, int units, TTextEncoding encoding);
// The characters the bytes up to end read as; end is cut to the line.
int CharsBefore(std::string_view bytes, int end, TTextEncoding encoding);
// The byte where the text's chars-th character begins: the line's size for
// chars at or past the end.
int ByteOfChar(std::string_view bytes, int chars, TTextEncoding encoding);

// Around bytes start to end of a line that a change has just written: a byte
// at or before start and one at or after end that begin a character in the
// line as it was and as it is, so that the line reads the same outside them
// whatever the change was. A sequence takes only continuation bytes after
// its lead, and at most three, so the reading of the bytes around a change
// can differ only within three bytes of it.
int SteadyBefore(std::string_view bytes, int start, TTextEncoding encoding);
int SteadyAfter(std::string_view bytes, int end, TTextEncoding encoding);
