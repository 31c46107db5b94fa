/*
 * Measures a line's display width: memchr finds the first tab, the bytes before it count one
 * column each, and only the rest is walked byte by byte.
 */
#include "TabExpansion.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace {

int Saturated(std::int64_t columns) {
    return columns > INT_MAX ? INT_MAX : static_cast<int>(columns);
}

}  // namespace

int ExpandedWidth(std::string_view text, int tabWidth, bool& tabsPresent) noexcept {
    const char* p = text.data();
    const char* end = p + text.size();
    const char* tab = static_cast<const char*>(std::memchr(p, '\t', text.size()));
    tabsPresent = tab != nullptr;
    if (tab == nullptr || tabWidth < 2) return Saturated(static_cast<std::int64_t>(text.size()));

    std::int64_t columns = tab - p;
    for (p = tab; p < end; ++p) {
        // With tabWidth 4, a tab at column 5 adds 4 - 1 = 3 and ends at 8.
        if (*p == '\t')
            columns += tabWidth - columns % tabWidth;
        else
            ++columns;
    }
    return Saturated(columns);
}
