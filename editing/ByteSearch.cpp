#include "ByteSearch.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Whether the needle lies at start, its first and last bytes already known to
// agree.
bool MiddleAgrees(const char* start, std::string_view needle) {
    return needle.size() <= 2 || std::memcmp(start + 1, needle.data() + 1, needle.size() - 2) == 0;
}

}  // namespace

std::size_t FindBytes(std::string_view haystack, std::string_view needle, std::size_t from) {
    const std::size_t n = needle.size();
    if (from > haystack.size() || haystack.size() - from < n) return std::string_view::npos;
    const char* bytes = haystack.data();
    if (n == 1) {
        const void* found = std::memchr(bytes + from, needle[0], haystack.size() - from);
        return found ? static_cast<const char*>(found) - bytes : std::string_view::npos;
    }
    // The last place a match may start.
    const std::size_t lastStart = haystack.size() - n;
    std::size_t at = from;
#if defined(__SSE2__)
    // Sixteen places at once: those where both the needle's first and last
    // bytes agree are checked whole. Both loads stay inside the haystack.
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i last = _mm_set1_epi8(needle[n - 1]);
    for (; at + 16 <= lastStart + 1; at += 16) {
        const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        const __m128i tails = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at + n - 1));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(heads, first), _mm_cmpeq_epi8(tails, last))));
        while (mask != 0) {
            const std::size_t start = at + static_cast<std::size_t>(__builtin_ctz(mask));
            if (MiddleAgrees(bytes + start, needle)) return start;
            mask &= mask - 1;
        }
    }
#endif
    for (; at <= lastStart; ++at)
        if (bytes[at] == needle[0] && bytes[at + n - 1] == needle[n - 1] &&
            MiddleAgrees(bytes + at, needle))
            return at;
    return std::string_view::npos;
}
