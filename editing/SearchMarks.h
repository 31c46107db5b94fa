#pragma once

#include <span>
#include <vector>

#include "LineStore.h"
#include "SearchPattern.h"
#include "SelectionShape.h"

// The bytes of a line that a window shows, Begin to End.
struct TShownBytes {
    int Begin = 0;
    int End = 0;
};

// The matches of a pattern on the lines a window shows, found afresh from the
// text each time the window paints, so that they can never be those of an
// older text.
//
// The matches are walked one after another from a little above the top shown
// line, so that a match coming down into it is seen. The walk reads only the
// shown lines, the lines within a margin of bytes above and below them, and,
// of a long line, the bytes shown with a margin on either side, so that a
// paint costs as much far along a 16 MiB line as in a short one. A match
// reaching further than the margin beyond what is shown may therefore go
// unmarked.
class TSearchMarks {
  public:
    // shown holds what the window shows of each line from first on, all of
    // them lines of the store. A pattern made for another encoding than the
    // store's marks nothing. Throws ESearchLimit when the matching meets its
    // limits.
    TSearchMarks(const TLineStore& lines, const TSearchPattern& pattern, int first,
                 std::span<const TShownBytes> shown);

    // The marks on a line, in order: the bytes each covers and, when its
    // match goes on to the next line, the line break. None off the shown lines.
    std::span<const TLineSpan> On(int line) const;

  private:
    int fFirst;
    std::vector<std::vector<TLineSpan>> fMarks;
};
