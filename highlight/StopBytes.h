#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "LineBlocks.h"

// Finding the first byte of a set in a NUL-terminated line: the inner loop of
// every token that spans more than a byte or two.

// The bytes that end a scan: every code up to AtMost, every code from AtLeast
// up, and the bytes of Also. Described rather than listed, so that the byte
// table and the 16-byte test are built from the same description.
struct TStopBytes {
    int AtMost;
    int AtLeast;
    std::string_view Also;

    constexpr bool Holds(int code) const {
        return code <= AtMost || code >= AtLeast ||
               Also.find(static_cast<char>(code)) != std::string_view::npos;
    }
};

inline constexpr int NoStopCode = 256;

namespace StopBytesDetail {

#if defined(__SSE2__)
// One bit for each byte of the aligned block at at that is in Stops.
template <const TStopBytes& Stops>
inline unsigned StopMask(std::uintptr_t at) {
    const __m128i bytes = AlignedBlockAt(at);
    const __m128i atMost = _mm_set1_epi8(static_cast<char>(Stops.AtMost));
    __m128i hits = _mm_cmpeq_epi8(_mm_max_epu8(bytes, atMost), atMost);
    if constexpr (Stops.AtLeast < NoStopCode) {
        const __m128i atLeast = _mm_set1_epi8(static_cast<char>(Stops.AtLeast));
        hits = _mm_or_si128(hits, _mm_cmpeq_epi8(_mm_max_epu8(bytes, atLeast), bytes));
    }
    for (char c : Stops.Also) hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)));
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
}
#else
template <const TStopBytes& Stops>
inline constexpr auto Table = [] {
    std::array<bool, 256> set{};
    for (int code = 0; code < 256; ++code) set[code] = Stops.Holds(code);
    return set;
}();
#endif

}  // namespace StopBytesDetail

// Every stop ends the scan.
inline constexpr auto EveryStop = [](const char*) { return true; };

// The first byte of Stops at or after from, in a NUL-terminated line, for
// which ends(byte) holds. The line is read in aligned blocks of 16 bytes, so
// a run of any length costs no mispredicted loop exit, and neither does the
// end of the line. ends is asked about each stop once, in line order, and
// must hold at the NUL.
template <const TStopBytes& Stops, class Ends = decltype(EveryStop)>
inline const char* FirstStop(const char* from, Ends ends = EveryStop) {
    static_assert(Stops.Holds(0), "a scan must stop at the line's NUL");
    using namespace StopBytesDetail;
#if defined(__SSE2__)
    std::uintptr_t block = reinterpret_cast<std::uintptr_t>(from) & ~std::uintptr_t{15};
    unsigned mask = StopMask<Stops>(block) & (~0u << (reinterpret_cast<std::uintptr_t>(from) & 15));
    for (;;) {
        for (; mask != 0; mask &= mask - 1) {
            const char* stop =
                from + (block + __builtin_ctz(mask) - reinterpret_cast<std::uintptr_t>(from));
            if (ends(stop)) return stop;
        }
        block += 16;
        mask = StopMask<Stops>(block);
    }
#else
    for (;; ++from)
        if (Table<Stops>[static_cast<unsigned char>(*from)] && ends(from)) return from;
#endif
}
