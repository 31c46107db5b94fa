#pragma once

#include <string_view>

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
// one character and no byte is ever lost to display. A tab reaches the next
// multiple of the tab width; every other character takes one cell. Offsets and
// columns past the end continue one to one into the virtual space.
class TUtf8Line {
  public:
    TUtf8Line(std::string_view bytes, int tabWidth) : fBytes(bytes), fTabWidth(tabWidth) {}

    int Size() const { return static_cast<int>(fBytes.size()); }
    std::string_view Bytes() const { return fBytes; }

    // The length of the character that starts at byte: 1 to 4.
    int CharLength(int byte) const;
    // Whether the character at byte is a valid sequence, not a stray byte.
    bool IsValidChar(int byte) const;
    // The code point of the valid character at byte.
    char32_t CodePoint(int byte) const;

    // The start of the next character; past the end, the next virtual cell.
    int NextChar(int byte) const;
    // The start of the character before byte, 0 at the line's start.
    int PrevChar(int byte) const;
    // The start of the character that holds byte.
    int CharStart(int byte) const;

    // The column at which the character at byte begins.
    int ColumnOf(int byte) const;
    // The character at column: the one that covers it, beyond the end its
    // virtual offset.
    int ByteAt(int column) const;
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
    // The place of the character after the one at place.
    TCharPlace NextPlace(TCharPlace place) const;
    // The byte ByteAt gives for column, once place, the character covering
    // it or the line's end, is found: past the end one byte per cell.
    int ByteCovering(TCharPlace place, int column) const;

    std::string_view fBytes;
    int fTabWidth;
};
