#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>

// Reading a NUL-terminated line 16 bytes at a time. A read may take bytes
// past the line's NUL: they are readable, since the read stays within one
// page, and the callers never let them count, since every scan ends at the
// NUL. AddressSanitizer is told not to check these reads for that reason.

inline constexpr std::uintptr_t PageSize = 4096;

// The aligned 16-byte block that holds at; such a block never crosses a page.
[[gnu::no_sanitize_address]] inline __m128i AlignedBlockAt(std::uintptr_t at) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(at & ~std::uintptr_t{15}));
}

// Whether the 16 bytes from at lie in one page, so BlockFrom may read them.
inline bool BlockFitsInPage(const char* at) {
    return (reinterpret_cast<std::uintptr_t>(at) & (PageSize - 1)) <= PageSize - 16;
}

// The 16 bytes from at, which BlockFitsInPage must allow.
[[gnu::no_sanitize_address]] inline __m128i BlockFrom(const char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// The bytes of block that are at most limit, as a mask of 16 bytes.
inline __m128i BytesAtMost(__m128i block, unsigned char limit) {
    const __m128i limits = _mm_set1_epi8(static_cast<char>(limit));
    return _mm_cmpeq_epi8(_mm_min_epu8(block, limits), block);
}
#endif
