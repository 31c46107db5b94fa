#pragma once

// 64 bytes at a time with AVX2, for the scans of loading. Only code that has
// made sure the processor has AVX2 may call these.
#if defined(__x86_64__)

#include <immintrin.h>

#include <cstdint>

// Asked of the processor once, by every scan that has a way for AVX2.
inline bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// 64 bytes, as two halves.
struct TBlock64 {
    __m256i Low;
    __m256i High;
};

__attribute__((target("avx2"))) inline TBlock64 Load64(const char* p) {
    const auto* halves = reinterpret_cast<const __m256i*>(p);
    return {_mm256_loadu_si256(halves), _mm256_loadu_si256(halves + 1)};
}

__attribute__((target("avx2"))) inline TBlock64 Or(const TBlock64& block, const TBlock64& other) {
    return {_mm256_or_si256(block.Low, other.Low), _mm256_or_si256(block.High, other.High)};
}

// All ones in each byte that is equal to the one in the same place of other.
__attribute__((target("avx2"))) inline TBlock64 Equal(const TBlock64& block,
                                                      const TBlock64& other) {
    return {_mm256_cmpeq_epi8(block.Low, other.Low), _mm256_cmpeq_epi8(block.High, other.High)};
}

// The top bit of each byte, the first byte's lowest.
__attribute__((target("avx2"))) inline std::uint64_t TopBits(const TBlock64& block) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(block.Low)) |
           std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(block.High))} << 32;
}

// Cheaper than TopBits != 0: one movemask.
__attribute__((target("avx2"))) inline bool AnyTopBit(const TBlock64& block) {
    return _mm256_movemask_epi8(_mm256_or_si256(block.Low, block.High)) != 0;
}

// All ones in each byte that is a CR or an LF.
__attribute__((target("avx2"))) inline TBlock64 LineEnds(const TBlock64& block) {
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i cr = _mm256_set1_epi8('\r');
    return Or(Equal(block, {lf, lf}), Equal(block, {cr, cr}));
}

#endif
