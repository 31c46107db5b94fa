#pragma once

#include "ColumnMarks.h"

// The width, in columns, that the horizontal scroll range must reach, kept
// from the store's changes at the cost of the lines they name, which
// for a long line edited in place is the cost of the edit: asking
// the store for its widest line after every keystroke would walk every line
// of a long document. It only grows until the store is cleared; a range left
// a little wide after the widest line shrank or went is harmless.
class TScrollWidth {
  public:
    explicit TScrollWidth(const TColumnMarks& columns) : fColumns(columns) {}

    int Widest() const { return fWidest; }
    // Lines first to last were replaced, inserted or appended.
    void LinesChanged(int first, int last);
    void Reset() { fWidest = 0; }

  private:
    const TColumnMarks& fColumns;
    int fWidest = 0;
};
