#pragma once

#include "LineStore.h"

// The width, in columns, that the horizontal scroll range must reach, kept
// from the store's notifications at the cost of the lines they name: asking
// the store for its widest line after every keystroke would walk every line
// of a long document. It only grows until the store is cleared; a range left
// a little wide after the widest line shrank or went is harmless.
class TScrollWidth {
  public:
    explicit TScrollWidth(const TLineStore& lines) : fLines(lines) {}

    int Widest() const { return fWidest; }
    // Lines first to last were replaced, inserted or appended.
    void LinesChanged(int first, int last);
    void Reset() { fWidest = 0; }

  private:
    const TLineStore& fLines;
    int fWidest = 0;
};
