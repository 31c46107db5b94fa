#include "ScrollWidth.h"

#include <algorithm>

void TScrollWidth::LinesChanged(int first, int last) {
    for (int line = first; line <= last; ++line) fWidest = std::max(fWidest, fLines.LineWidth(line));
}
