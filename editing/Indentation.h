#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "TextEncoding.h"

// Column arithmetic of tabs and indentation on one line of bytes. Blanks are
// spaces and tabs; columns count as the editing area shows them, by the
// character rule of the document's encoding.

// The columns the line's leading blanks span.
int IndentWidth(std::string_view line, int tabWidth);
// Whether the line holds nothing but blanks.
bool IsBlankLine(std::string_view line);
// The line without its trailing blanks.
std::string_view WithoutTrailingBlanks(std::string_view line);
// How many of head's bytes, those a change keeps before it on its first line,
// trimming leaves as they stand: all of them unless that line, once the text
// bytes is put after them, ends in them followed by blanks alone. A first
// line that is also the last keeps its blanks.
int KeptByTrimming(std::string_view head, std::string_view bytes);

// The column of the next word in line after column: past the characters at
// column that are not blanks, then past blanks. Nothing when the line ends
// first. A smart tab aims there in the line above the caret.
std::optional<int> NextWordColumn(std::string_view line, int column, int tabWidth,
                                  TTextEncoding encoding = TTextEncoding::Utf8);
// The column of the last word of line that begins left of column; a word
// begins where a character that is not a blank follows a blank or the line's
// start.
std::optional<int> PrevWordColumn(std::string_view line, int column, int tabWidth,
                                  TTextEncoding encoding = TTextEncoding::Utf8);

// The line with its text from byte on moved to begin at column: what lies
// before byte stays as far as it ends by column, and spaces fill up to
// column. A tab that reaches past column gives way to spaces, so the text
// after it lands exactly on column. Nothing when a character that would go is
// not a blank. byte lies within the line's text.
std::optional<std::string> Respaced(std::string_view line, int byte, int column, int tabWidth,
                                    TTextEncoding encoding = TTextEncoding::Utf8);
