#include "ScrollWidth.h"

#include <algorithm>

void TScrollWidth::LinesChanged(int first, int last) {
    // Measured by the rule the caret and painting follow, not by the store's
    // cached widths, which count every byte but a tab as a column.
    // A file is loaded one change a line: a line that cannot be the
    // widest is not walked.
    for (int line = first; line <= last; ++line)
        if (fColumns.MayBeWiderThan(line, fWidest))
            fWidest = std::max(fWidest, fColumns.Width(line));
}
