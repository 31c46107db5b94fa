#pragma once

#include <algorithm>

// What one change of the line store did to the line indexes: from Index
// on, Removed lines gave way to Added lines, and every line after them moved
// by Added - Removed. A replaced line is one line removed and one added at its
// index; the lines that both counts cover keep their places.
//
// Indexes are those of the document as the caret sees it, where an empty store
// still shows one empty line: the first lines added to an empty store take
// that line's place, and removing the last lines leaves it behind.
struct TLineChange {
    int Index = 0;
    int Removed = 0;
    int Added = 0;

    int Shift() const { return Added - Removed; }
    // The lines from Index on that were removed and not replaced, as a span
    // that is empty when the change removed none.
    int FirstGone() const { return Index + std::min(Removed, Added); }
    int EndGone() const { return Index + Removed; }
    // Where line is now: a line after the change moves with it, one that the
    // change removed goes to the last line it left in its place, or to the
    // line after it when it left none.
    int Moved(int line) const {
        if (line < Index) return line;
        if (line >= Index + Removed) return line + Shift();
        return std::min(line, Index + std::max(Added, 1) - 1);
    }
    bool IsGone(int line) const { return line >= FirstGone() && line < EndGone(); }

    bool operator==(const TLineChange&) const = default;
};
