#pragma once

#include <map>
#include <vector>

#include "LineStore.h"
#include "TextChange.h"
#include "Utf8Line.h"

// Places along the long lines of a store where a column walk may start
// instead of at the line's start, so that the column of a byte near the end
// of a line of many megabytes, or the byte at a column there, costs a walk of
// a few kilobytes.
//
// A line gets its places when it is first asked about and is long; they are
// kept through edits inside the line and follow line inserts and deletes, so
// the owner must hand on every change of the store. Every answer equals
// a walk from the line's start. Places stand only on ASCII bytes: such a byte
// begins a character whatever comes before it, so an edit elsewhere in the
// line can never take a place into another character.
class TColumnMarks {
  public:
    // Shorter lines are walked from their start: that costs less than
    // keeping places for them.
    static constexpr int LongLine = 64 * 1024;
    static constexpr int Interval = 4 * 1024;

    explicit TColumnMarks(const TLineStore& lines) : fLines(lines) {}

    // The column at which the character at byte begins; past the end, one
    // column a byte.
    int ColumnOf(int line, int byte) const;
    // The character that covers column, past the end its virtual offset.
    int ByteAt(int line, int column) const;
    // The character that covers column, or the line's end when the text
    // ends left of column.
    TCharPlace PlaceOfColumn(int line, int column) const;
    // The number of columns the line's text takes.
    int Width(int line) const;
    // Whether the line may take more than columns columns, told without a
    // walk: no character but a tab takes more columns than it has bytes.
    bool MayBeWiderThan(int line, int columns) const;

    // A line edited in place keeps its places, shifted past the edit;
    // replaced and removed lines lose theirs, and the lines after them move.
    void Follow(const TTextChange& change);

  private:
    struct TMark {
        TCharPlace Place;
        // A tab lies between the mark before (or the line's start) and this
        // one: only there can the column shift of an edit change.
        bool TabBefore = false;
    };
    // A long line's marks in byte order; the last stands at the line's end.
    using TMarks = std::vector<TMark>;

    // The line's marks, made now when the line is long; null for a short
    // line that has none.
    const TMarks* MarksOf(int line) const;
    // The last mark whose field (its byte or its column) is at most value,
    // or the line's start.
    TCharPlace From(int line, int value, int TCharPlace::*field) const;
    TUtf8Line Text(int line) const {
        return {fLines.GetLine(line), fLines.TabWidth(), fLines.Encoding()};
    }
    // Walks from from to end, an ASCII byte or the line's end, and adds a
    // mark about every Interval bytes on the way; returns the place at end.
    // tabBefore tells whether a tab lies between the last mark added (or
    // from) and end.
    TCharPlace Walk(const TUtf8Line& text, TCharPlace from, int end, TMarks& marks,
                    bool& tabBefore) const;
    void LineEdited(const TLineEdit& edit);
    void LinesChanged(const TLineChange& change);
    // The marks of line after the bytes of edit changed, from its old marks.
    TMarks Shifted(const TLineEdit& edit, const TMarks& old) const;

    const TLineStore& fLines;
    mutable std::map<int, TMarks> fMarks;
    // The tab width and encoding the marks were walked with; any other drops
    // them all.
    mutable int fTabWidth = 0;
    mutable TTextEncoding fEncoding = TTextEncoding::Utf8;
};
