#pragma once

#include <algorithm>
#include <iterator>
#include <span>

// Code points First to Last, both included. Each table of them is sorted and
// its ranges neither touch nor overlap, so a binary search finds a code point.
struct TCodeRange {
    char32_t First;
    char32_t Last;
};

inline bool InRanges(std::span<const TCodeRange> ranges, char32_t code) {
    // The first range starting past code; the one before it is the only one
    // that can hold code. Most text lies below the first range and stops at
    // one comparison.
    if (code < ranges.front().First) return false;
    const auto after =
        std::upper_bound(ranges.begin(), ranges.end(), code,
                         [](char32_t each, const TCodeRange& range) { return each < range.First; });
    return code <= std::prev(after)->Last;
}
