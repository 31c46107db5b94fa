#pragma once

#include <string_view>

#include "TextEncoding.h"

// A character's first byte and the column it begins in: where a column walk
// can start again instead of at the line's start.
struct TCharPlace {
    int Byte = 0;
    int Column = 0;

    bool operator==(const TCharPlace&) const = default;
};

// One line's bytes read as UTF-8 characters laid on a grid of columns.
//
// A byte that does not begin a valid, shortest-form sequence is a character of
// its own, one byte long and one cell wide, so every byte belongs to exactly
// one character and no byte is ever lost to display. A valid code point and
// the zero-width ones that follow it, such as combining marks, make one
// character: the caret never stops between them. A zero-width code point
// with nothing to join, at the line's start or after a tab, a control
// character or a stray byte, is a character of its own and takes a cell, so
// it can still be seen and reached. A tab reaches the next multiple of the tab
// width, a wide character takes two cells and every other character one.
// Offsets and columns past the end continue one to one into the virtual space.
//
// A line of a document in a single-byte encoding is read by that encoding's
// rule instead: every byte is one character of one cell, but a tab, which
// still reaches the next tab stop, and a byte that stands for no character in
// the encoding counts as a stray byte.
class TUtf8Line {
  public:
    TUtf8Line(std::string_view bytes, int tabWidth, TTextEncoding encoding = TTextEncoding::Utf8)
        : fBytes(bytes), fTabWidth(tabWidth), fEncoding(encoding) {}

    int Size() const { return static_cast<int>(fBytes.size()); }
    std::string_view Bytes() const { return fBytes; }
    TTextEncoding Encoding() const { return fEncoding; }
    bool SingleByte() const { return IsSingleByte(fEncoding); }

    // The length of the character that starts at byte: its first code
    // point's sequence and those of the zero-width code points joined to it.
    int CharLength(int byte) const;
    // The length of the one code point's sequence at byte: 1 to 4, 1 for a
    // stray byte.
    int SequenceLength(int byte) const;
    // Whether the sequence at byte is valid, not a stray byte.
    bool IsValidChar(int byte) const;
    // The code point of the valid sequence at byte.
    char32_t CodePoint(int byte) const;

    // The start of the next character; past the end, the next virtual cell.
    int NextChar(int byte) const;
    // The start of the character before byte, 0 at the line's start.
    int PrevChar(int byte) const;
    // The start of the character that holds byte.
    int CharStart(int byte) const;

    // The column at which the character at byte begins. The walk starts at
    // from, a character place at or before byte.
    int ColumnOf(int byte, TCharPlace from = {}) const;
    // The character at column: the one that covers it, beyond the end its
    // virtual offset. The walk starts at from, a character place at or left
    // of column.
    int ByteAt(int column, TCharPlace from = {}) const;
    // The first character that begins at column or right of it: a tab that
    // covers column without beginning there is passed over.
    int CharFrom(int column) const;
    // The number of columns the line's text takes.
    int Width() const { return ColumnOf(Size()); }
    // The column after the character at byte, which begins in column.
    int ColumnAfter(int byte, int column) const;

    // The first character that begins at byte or right of it, or the line's
    // end for a byte at or past it. The walk starts at from, a character
    // place at or before byte.
    TCharPlace PlaceOfByte(int byte, TCharPlace from = {}) const;
    // The character that covers column, or the line's end when the text ends
    // left of column. The walk starts at from, a character place at or left
    // of column.
    TCharPlace PlaceOfColumn(int column, TCharPlace from = {}) const;

  private:
    // The start of the sequence or stray byte that holds byte.
    int SequenceStart(int byte) const;
    // Whether the character at byte has zero-width code points join it: it
    // is valid and not a control character.
    bool TakesMarks(int byte) const;
    // Whether byte begins a zero-width code point's sequence.
    bool IsZeroWidthAt(int byte) const;
    // How many characters from byte from on, short of end, are one plain
    // byte and one cell each.
    int PlainChars(int from, int end) const;
    // The place of the character after the one at place.
    TCharPlace NextPlace(TCharPlace place) const;
    // The byte ByteAt gives for column, once place, the character covering
    // it or the line's end, is found: past the end one byte per cell.
    int ByteCovering(TCharPlace place, int column) const;

    std::string_view fBytes;
    int fTabWidth;
    TTextEncoding fEncoding;
};
