#include "LineEndScan.h"

#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }
bool IsAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }

// The bits of mask below the one for the byte at stop.
std::uint64_t BitsBefore(std::uint64_t mask, int stop) {
    return mask & ((std::uint64_t{1} << stop) - 1);
}

TLineEndScan ScanByByte(const char* p, const char* to, bool ascii) noexcept {
    for (; p < to && !IsLineEnd(*p); ++p) ascii = ascii && IsAscii(*p);
    return {p, ascii};
}

#if defined(__x86_64__)

// The top bit of every byte ORed into one block: a byte from 0x80 up leaves
// its sign there, and one movemask at the end tells the whole run.
TLineEndScan ScanSse2(const char* p, const char* to, bool ascii) noexcept {
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    __m128i passed = _mm_setzero_si128();
    for (; to - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr));
        const int mask = _mm_movemask_epi8(hits);
        if (mask != 0) {
            const int stop = __builtin_ctz(static_cast<unsigned>(mask));
            const auto high = static_cast<std::uint64_t>(_mm_movemask_epi8(bytes));
            return {p + stop,
                    ascii && _mm_movemask_epi8(passed) == 0 && BitsBefore(high, stop) == 0};
        }
        passed = _mm_or_si128(passed, bytes);
    }
    return ScanByByte(p, to, ascii && _mm_movemask_epi8(passed) == 0);
}

__attribute__((target("avx2"))) __m256i LineEnds(__m256i bytes) {
    return _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\n')),
                           _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\r')));
}

__attribute__((target("avx2"))) std::uint64_t Mask64(__m256i low, __m256i high) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
           std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))} << 32;
}

// 64 bytes, as two halves.
struct TBlock64 {
    __m256i Low;
    __m256i High;
};

__attribute__((target("avx2"))) TBlock64 Load64(const char* p) {
    const auto* halves = reinterpret_cast<const __m256i*>(p);
    return {_mm256_loadu_si256(halves), _mm256_loadu_si256(halves + 1)};
}

__attribute__((target("avx2"))) __m256i LineEnds(const TBlock64& block) {
    return _mm256_or_si256(LineEnds(block.Low), LineEnds(block.High));
}

__attribute__((target("avx2"))) std::uint64_t LineEndBits(const TBlock64& block) {
    return Mask64(LineEnds(block.Low), LineEnds(block.High));
}

__attribute__((target("avx2"))) __m256i Bytes(const TBlock64& block) {
    return _mm256_or_si256(block.Low, block.High);
}

// The stop at the first of the block's line ends, whose bits are ends.
__attribute__((target("avx2"))) TLineEndScan StopIn(const char* p, const TBlock64& block,
                                                    std::uint64_t ends, __m256i passed) {
    const int stop = __builtin_ctzll(ends);
    return {p + stop, _mm256_movemask_epi8(passed) == 0 &&
                          BitsBefore(Mask64(block.Low, block.High), stop) == 0};
}

// A long line is passed 128 bytes a step, so that the loop's own cost stays
// below that of bringing the bytes in.
__attribute__((target("avx2"))) TLineEndScan ScanAvx2(const char* p, const char* to) noexcept {
    __m256i passed = _mm256_setzero_si256();
    for (; to - p >= 128; p += 128) {
        const TBlock64 first = Load64(p);
        const TBlock64 second = Load64(p + 64);
        if (_mm256_movemask_epi8(_mm256_or_si256(LineEnds(first), LineEnds(second))) != 0) {
            if (const std::uint64_t ends = LineEndBits(first))
                return StopIn(p, first, ends, passed);
            return StopIn(p + 64, second, LineEndBits(second),
                          _mm256_or_si256(passed, Bytes(first)));
        }
        passed = _mm256_or_si256(passed, _mm256_or_si256(Bytes(first), Bytes(second)));
    }
    for (; to - p >= 64; p += 64) {
        const TBlock64 block = Load64(p);
        if (const std::uint64_t ends = LineEndBits(block)) return StopIn(p, block, ends, passed);
        passed = _mm256_or_si256(passed, Bytes(block));
    }
    return ScanSse2(p, to, _mm256_movemask_epi8(passed) == 0);
}

#endif

}  // namespace

TLineEndScan ScanToLineEnd(const char* from, const char* to) noexcept {
#if defined(__x86_64__)
    static const bool hasAvx2 = __builtin_cpu_supports("avx2");
    return hasAvx2 ? ScanAvx2(from, to) : ScanSse2(from, to, true);
#else
    return ScanByByte(from, to, true);
#endif
}
