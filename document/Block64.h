#pragma once

// 64 bytes at a time with AVX2, for the scans of loading, and the one place
// that decides whether they go that way. Only code that UseAvx2 has answered
// yes may call the rest.

#include <cstdlib>
#include <string_view>

#if defined(__x86_64__)
#include <immintrin.h>

#include <cstdint>
#endif

namespace Block64 {

// Set to 1, it sends every scan that has an AVX2 way the portable way on any
// processor, so that the tests and the fuzzer run that way too on a machine
// that has AVX2.
inline constexpr const char* PortableScanVariable = "VELMORA_PORTABLE_SCAN";

// Decided once, by the processor and the environment, for every scan that has
// an AVX2 way.
inline bool UseAvx2() {
#if defined(__x86_64__)
    static const bool use = [] {
        const char* portable = std::getenv(PortableScanVariable);
        return __builtin_cpu_supports("avx2") &&
               !(portable != nullptr && std::string_view(portable) == "1");
    }();
    return use;
#else
    return false;
#endif
}

#if defined(__x86_64__)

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

}  // namespace Block64
