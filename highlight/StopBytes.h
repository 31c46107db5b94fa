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
// One bit for each byte of bytes that is in Stops.
template <const TStopBytes& Stops>
inline unsigned StopMask(__m128i bytes) {
    const __m128i atMost = _mm_set1_epi8(static_cast<char>(Stops.AtMost));
    __m128i hits = _mm_cmpeq_epi8(_mm_max_epu8(bytes, atMost), atMost);
    if constexpr (Stops.AtLeast < NoStopCode) {
        const __m128i atLeast = _mm_set1_epi8(static_cast<char>(Stops.AtLeast));
        hits = _mm_or_si128(hits, _mm_cmpeq_epi8(_mm_max_epu8(bytes, atLeast), bytes));
    }
    for (char c : Stops.Also) hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)));
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
}

// The first of the stops marked in mask, of the block that lies blockOffset
// bytes from from, for which ends holds; null when there is none.
template <class Ends>
inline const char* FirstEndingStop(const char* from, std::intptr_t blockOffset, unsigned mask,
                                   Ends& ends) {
    for (; mask != 0; mask &= mask - 1) {
        const char* stop = from + (blockOffset + __builtin_ctz(mask));
        if (ends(stop)) return stop;
    }
    return nullptr;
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
// which ends(byte) holds. ends is asked about each stop once, in line order,
// and must hold at the NUL.
template <const TStopBytes& Stops, class Ends = decltype(EveryStop)>
inline const char* FirstStop(const char* from, Ends ends = EveryStop) {
    static_assert(Stops.Holds(0), "a scan must stop at the line's NUL");
    using namespace StopBytesDetail;
#if defined(__SSE2__)
    // The 16 bytes from from in one read, so that a token shorter than that,
    // which most are, ends with no loop exit to mispredict.
    if (BlockFitsInPage(from)) {
        if (const char* stop = FirstEndingStop(from, 0, StopMask<Stops>(BlockFrom(from)), ends))
            return stop;
        from += 16;
    }
    // Then aligned blocks, which never cross a page.
    const auto at = reinterpret_cast<std::uintptr_t>(from);
    std::intptr_t blockOffset = -static_cast<std::intptr_t>(at & 15);
    unsigned mask = StopMask<Stops>(AlignedBlockAt(at)) & (~0u << (at & 15));
    for (;;) {
        if (const char* stop = FirstEndingStop(from, blockOffset, mask, ends)) return stop;
        blockOffset += 16;
        mask = StopMask<Stops>(AlignedBlockAt(at + blockOffset));
    }
#else
    for (;; ++from)
        if (Table<Stops>[static_cast<unsigned char>(*from)] && ends(from)) return from;
#endif
}
