#pragma once

#include <bitset>
#include <string>
#include <string_view>

#include "BufferCoord.h"
#include "LineStore.h"
#include "Selection.h"
#include "UndoStack.h"

// A set over the 256 byte values: the bytes that make up a word.
using TWordChars = std::bitset<256>;

// The editing settings the buffer's commands consult.
struct TEditOptions {
    bool AutoIndent = true;
    bool GroupUndo = true;
    bool ScrollPastEol = true;
    bool TrimTrailingSpaces = true;
    bool InsertMode = true;
    int TabWidth = 8;
    // The caret may go this many columns into the virtual space, or to the end
    // of a longer line.
    int MaxLeftChar = 1024;
};

// The editing commands of an editing area, without any window: caret and
// selection, text changes made through the line store's own operations, and
// their undo and redo.
//
// An empty store reads as one empty line, so there is always a line to type
// into. With TrimTrailingSpaces every line a change writes loses its trailing
// blanks, except the one where the change ends: the caret is there and the
// user may still be typing.
class TEditBuffer {
  public:
    explicit TEditBuffer(TLineStore& lines) : fLines(lines) {}

    TEditOptions Options;

    TLineStore& Lines() { return fLines; }
    const TSelection& Selection() const { return fSelection; }
    TBufferCoord Caret() const { return fSelection.Caret(); }
    TUndoStack& UndoHistory() { return fUndo; }
    // Lines in the document as the caret sees it: an empty store has one.
    int LineCount() const { return fLines.Count() > 0 ? fLines.Count() : 1; }

    // Puts the caret at the nearest character start within reach; extend
    // keeps the anchor where it is.
    void MoveCaret(TBufferCoord to, bool extend);
    void MoveLeft(bool extend);
    void MoveRight(bool extend);
    // Up or down by lines, keeping the column the caret last chose.
    void MoveVertically(int lines, bool extend);
    void MoveToLineStart(bool extend);
    void MoveToLineEnd(bool extend);
    void SelectAll();
    // Selects the run of word bytes around place; nothing when there is none.
    void SelectWordAt(TBufferCoord place, const TWordChars& wordChars);

    // Typed text: replaces the selection, or in overwrite mode as many
    // characters after the caret as it brings.
    void Type(std::string_view bytes);
    // Replaces the selection by text that may hold '\n' line breaks.
    void Paste(std::string_view bytes);
    void LineBreak();
    void DeleteLastChar();
    void DeleteChar();
    void DeleteSelection();
    std::string SelectedText() const;

    void Undo();
    void Redo();

    // After the store was cleared: no history, caret and selection at the top.
    void Reset();

    // The column of place on its line, tabs expanded.
    int ColumnOf(TBufferCoord place) const;
    // The place at a column of a line, snapped to a character start.
    TBufferCoord PlaceAt(int line, int column) const;

  private:
    void Edit(TBufferCoord start, TBufferCoord end, std::string_view bytes, TChangeKind kind);
    // Writes the change to the store and returns it, told exactly.
    TEditChange Apply(TBufferCoord start, TBufferCoord end, std::string_view bytes, bool trim);
    void WriteLines(int first, int oldCount, const std::vector<std::string>& lines);
    std::string TextBetween(TBufferCoord begin, TBufferCoord end) const;
    TBufferCoord Clamped(TBufferCoord place) const;
    int LineSize(int line) const { return static_cast<int>(fLines.GetLine(line).size()); }
    void Place(TBufferCoord caret, bool extend);

    TLineStore& fLines;
    TSelection fSelection;
    TUndoStack fUndo;
    // Vertical moves aim for this column, so a short line in between does
    // not pull the caret to the left for good.
    int fDesiredColumn = 0;
};
