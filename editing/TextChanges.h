#pragma once

#include <functional>
#include <string_view>

#include "BufferCoord.h"
#include "LineStore.h"
#include "TextEdit.h"
#include "UndoStack.h"

// The one writer of text into a line store: it makes a change and tells it as
// a record for undo, takes the change back from its record, and makes it
// again.
//
// Places lie on lines of the store (line 0 when it is empty), and start comes
// no later than end; a byte may lie past its line's end. The changes go
// through the store's own operations: the lines whose text a change keeps
// keep their records, so range slots, objects and bookmarks stay with their
// text, and a change in a long line copies only what moves.
//
// Apply then Revert puts back every byte, and the store's emptiness when the
// change gave it its first line. Revert then Reapply gives the text Apply
// gave. A run of changes is reverted newest first and reapplied oldest first,
// each finding the store as it left it.
//
// Each of the three tells OnEdit what it did to the text once it is done,
// after the store has told its followers of every line it changed.
class TTextChanges {
  public:
    explicit TTextChanges(TLineStore& lines) : fLines(lines) {}

    std::function<void(const TTextEdit&)> OnEdit;

    // Writes bytes in place of start to end and returns the change, done: its
    // inserted text lies in the store, not in the record. A start past its
    // line's end is reached by filler spaces, which the change inserts; an
    // end past its line's end means that end; each '\n' in bytes breaks the
    // line. With trim, every line the change writes loses its trailing
    // blanks, except the one where it ends, and blanks before start that
    // would end a line go too: the record's Start then lies before them and
    // its Removed holds them. The record's kind and selections are left to
    // the caller.
    TEditChange Apply(TBufferCoord start, TBufferCoord end, std::string_view bytes, bool trim);
    // Takes back change, done and the last one done: the text, and the
    // store's emptiness. The inserted text it takes out goes into the record,
    // as Reapply needs it.
    void Revert(TEditChange& change);
    // Does change, taken back by Revert, again, and lets its inserted text go
    // from the record, as the store holds it once more.
    void Reapply(TEditChange& change);

  private:
    TEditChange Applied(TBufferCoord start, TBufferCoord end, std::string_view bytes, bool trim);
    void Tell(TBufferCoord start, std::string_view removed, TBufferCoord insertedEnd) const;

    TLineStore& fLines;
};
