#include "CharWidth.h"

#include <algorithm>
#include <iterator>
#include <span>

#include "CharWidthTables.h"

namespace {

bool InRanges(std::span<const TCodeRange> ranges, char32_t code) {
    // The first range starting past code; the one before it is the only one
    // that can hold code. Most text lies below the first range and stops at
    // one comparison.
    if (code < ranges.front().First) return false;
    const auto after =
        std::upper_bound(ranges.begin(), ranges.end(), code,
                         [](char32_t each, const TCodeRange& range) { return each < range.First; });
    return code <= std::prev(after)->Last;
}

}  // namespace

bool IsZeroWidth(char32_t code) { return InRanges(ZeroWidthRanges, code); }

bool IsWide(char32_t code) { return InRanges(WideRanges, code); }
