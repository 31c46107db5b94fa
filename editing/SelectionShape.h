#pragma once

#include "LineStore.h"
#include "Selection.h"

// The bytes of one line that a selection covers, Begin to End. In column mode
// End may run past the text into virtual cells, one byte per cell. Break says
// that the line's end is covered too, as when a normal selection goes on to a
// later line and in line mode.
struct TLineSpan {
    int Begin = 0;
    int End = 0;
    bool Break = false;

    bool operator==(const TLineSpan&) const = default;
};

// Where a selection lies in the document, in its mode: the lines it touches
// and, on each, the bytes it covers.
//
// A column selection is the rectangle of display columns between the anchor's
// and the caret's; on each of its lines it holds the characters that begin
// inside the rectangle, so a tab reaching in from the left stays out and a
// multi-byte character is taken whole or not at all.
class TSelectionShape {
  public:
    TSelectionShape(const TSelection& selection, const TLineStore& lines);

    int FirstLine() const { return fFirstLine; }
    int LastLine() const { return fLastLine; }

    // An empty span for a line outside the selection.
    TLineSpan SpanOn(int line) const;
    // Whether place lies inside the selection: on a covered byte or virtual
    // cell, and in normal mode anywhere between its ends.
    bool Contains(TBufferCoord place) const;

  private:
    TSelection fSelection;
    const TLineStore& fLines;
    int fFirstLine;
    int fLastLine;
    // The rectangle's columns in column mode, right exclusive.
    int fLeftColumn = 0;
    int fRightColumn = 0;
};
