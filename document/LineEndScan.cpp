#include "LineEndScan.h"

#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

const char* FindLineEndByByte(const char* p, const char* to) noexcept {
    while (p < to && !IsLineEnd(*p)) ++p;
    return p;
}

#if defined(__x86_64__)

const char* FindLineEndSse2(const char* p, const char* to) noexcept {
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; to - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr));
        const int mask = _mm_movemask_epi8(hits);
        if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    }
    return FindLineEndByByte(p, to);
}

__attribute__((target("avx2"))) std::uint32_t LineEndMask(const char* p, __m256i lf, __m256i cr) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i hits =
        _mm256_or_si256(_mm256_cmpeq_epi8(bytes, lf), _mm256_cmpeq_epi8(bytes, cr));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(hits));
}

// Long lines are scanned 64 bytes a step, so that the loop's own cost stays
// below that of bringing the bytes in.
__attribute__((target("avx2"))) const char* FindLineEndAvx2(const char* p,
                                                            const char* to) noexcept {
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i cr = _mm256_set1_epi8('\r');
    for (; to - p >= 64; p += 64) {
        const std::uint64_t low = LineEndMask(p, lf, cr);
        const std::uint64_t high = LineEndMask(p + 32, lf, cr);
        const std::uint64_t mask = low | high << 32;
        if (mask != 0) return p + __builtin_ctzll(mask);
    }
    return FindLineEndSse2(p, to);
}

#endif

}  // namespace

const char* FindLineEnd(const char* from, const char* to) noexcept {
#if defined(__x86_64__)
    static const bool hasAvx2 = __builtin_cpu_supports("avx2");
    return hasAvx2 ? FindLineEndAvx2(from, to) : FindLineEndSse2(from, to);
#else
    return FindLineEndByByte(from, to);
#endif
}
