#include "LineEndScan.h"

#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "Block64.h"

namespace {

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

const char* FindByByte(const char* p, const char* to) noexcept {
    while (p < to && !IsLineEnd(*p)) ++p;
    return p;
}

#if defined(__x86_64__)

const char* FindSse2(const char* p, const char* to) noexcept {
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; to - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr));
        if (const int mask = _mm_movemask_epi8(hits))
            return p + __builtin_ctz(static_cast<unsigned>(mask));
    }
    return FindByByte(p, to);
}

// A long line is passed 128 bytes a step, so that the loop's own cost stays
// below that of bringing the bytes in; the step that holds the end finds it
// among the blocks it has already loaded.
__attribute__((target("avx2"))) const char* FindAvx2(const char* p, const char* to) noexcept {
    using namespace Block64;
    for (; to - p >= 128; p += 128) {
        const TBlock64 first = LineEnds(Load64(p));
        const TBlock64 second = LineEnds(Load64(p + 64));
        if (AnyTopBit(Or(first, second))) {
            if (const std::uint64_t ends = TopBits(first)) return p + __builtin_ctzll(ends);
            return p + 64 + __builtin_ctzll(TopBits(second));
        }
    }
    for (; to - p >= 64; p += 64)
        if (const std::uint64_t ends = TopBits(LineEnds(Load64(p))))
            return p + __builtin_ctzll(ends);
    return FindSse2(p, to);
}

#endif

}  // namespace

const char* FindLineEnd(const char* from, const char* to) noexcept {
#if defined(__x86_64__)
    return Block64::UseAvx2() ? FindAvx2(from, to) : FindSse2(from, to);
#else
    return FindByByte(from, to);
#endif
}
