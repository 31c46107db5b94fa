#include "Utf8Blocks.h"

#include <algorithm>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "Block64.h"
#include "LineEndScan.h"
#include "Utf8.h"

namespace {

constexpr std::size_t BlockSize = 64;

// Where the character that end cuts begins, or end when it cuts none. A
// lead is judged by its high bits alone: the block check passes a lead that
// leads nothing at a block's end, and the byte-by-byte check after end must
// see it again.
std::size_t SequenceStartBefore(std::string_view bytes, std::size_t from, std::size_t end) {
    for (std::size_t back = 1; back <= 3 && back <= end - from; ++back) {
        const auto byte = static_cast<unsigned char>(bytes[end - back]);
        if (Utf8::IsAscii(byte)) return end;
        if (!Utf8::IsContinuation(byte))
            return static_cast<std::size_t>(Utf8::AnnouncedLength(byte)) > back ? end - back : end;
    }
    return end;
}

#if defined(__x86_64__)

// Each pair of neighbouring bytes is classed by three table lookups, on the
// first byte's high and low nibbles and the second byte's high nibble; a
// bit left set in all three names a rule the pair breaks.
//
// Where the tables come from. Seen one pair of neighbouring bytes at a time,
// the rules of Utf8.h say which byte may follow which (PairBreaksRules below):
// after ASCII, no continuation; after a lead, a byte of its SecondByteRange,
// and no byte at all after a byte that leads nothing (C0, C1, F5 and above);
// after a continuation anything, though a second continuation is right only
// inside a character of three or four bytes, which the pair cannot see.
// Each way of breaking them is a class of pairs that is a product of three
// sets of nibbles: the first byte's high ones, its low ones and the second
// byte's high ones. The second byte's low nibble never matters, as every
// range of the rules starts and ends on a multiple of 16. This is the
// nibble-lookup classification of UTF-8 validation: each class has a bit,
// each table holds, for each nibble, the bits of the classes whose set holds
// that nibble, and the three lookups ANDed leave the classes a pair is in.
//
// Why bits are shared. Every table holds every bit, since a class is found
// only where all three lookups hold its bit: a class that does not depend on
// a nibble holds its bit in every entry of that nibble's table, as Carry does
// in the low-nibble table. Two classes can share a bit where the product of
// the unions of their sets is still their union, that is where they agree
// on two of the three sets: TooLarge1000 and Overlong4 both want a first byte
// F_ and a second 8_ and differ only in the low nibble (5 to F against 0),
// so nine classes fit the eight bits of a byte. TwoConts has the top bit
// because Errors marks the bytes that must be continuations in the top bit
// too: one exclusive or leaves an error exactly where the two disagree.
constexpr std::uint8_t TooShort = 1 << 0;      // a lead byte then no continuation
constexpr std::uint8_t TooLong = 1 << 1;       // ASCII then a continuation
constexpr std::uint8_t Overlong3 = 1 << 2;     // E0 then 80..9F
constexpr std::uint8_t TooLarge = 1 << 3;      // F4 then 90..BF, or F5.. then 90..BF
constexpr std::uint8_t Surrogate = 1 << 4;     // ED then A0..BF
constexpr std::uint8_t Overlong2 = 1 << 5;     // C0 or C1 then a continuation
constexpr std::uint8_t TooLarge1000 = 1 << 6;  // F5.. then 80..8F
constexpr std::uint8_t Overlong4 = 1 << 6;     // F0 then 80..8F
constexpr std::uint8_t TwoConts = 1 << 7;      // two continuations: right only inside
                                               // a character of three or four bytes
constexpr std::uint8_t Carry = TooShort | TooLong | TwoConts;

__attribute__((target("avx2"))) __m256i Table(const std::uint8_t (&t)[16]) {
    const __m128i half = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t));
    return _mm256_broadcastsi128_si256(half);
}

// clang-format off
// By the first byte's high nibble.
constexpr std::uint8_t FirstHighTable[16] = {
    TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TooLong,  // ASCII
    TwoConts, TwoConts, TwoConts, TwoConts,                                  // continuations
    TooShort | Overlong2,                                                    // C_
    TooShort,                                                                // D_
    TooShort | Overlong3 | Surrogate,                                        // E_
    TooShort | TooLarge | TooLarge1000 | Overlong4,                          // F_
};

// By the first byte's low nibble.
constexpr std::uint8_t FirstLowTable[16] = {
    Carry | Overlong3 | Overlong2 | Overlong4,                               // _0
    Carry | Overlong2,                                                       // _1
    Carry, Carry,                                                            // _2, _3
    Carry | TooLarge,                                                        // _4
    Carry | TooLarge | TooLarge1000, Carry | TooLarge | TooLarge1000,        // _5, _6
    Carry | TooLarge | TooLarge1000, Carry | TooLarge | TooLarge1000,        // _7, _8
    Carry | TooLarge | TooLarge1000, Carry | TooLarge | TooLarge1000,        // _9, _A
    Carry | TooLarge | TooLarge1000, Carry | TooLarge | TooLarge1000,        // _B, _C
    Carry | TooLarge | TooLarge1000 | Surrogate,                             // _D
    Carry | TooLarge | TooLarge1000, Carry | TooLarge | TooLarge1000,        // _E, _F
};

// By the second byte's high nibble.
constexpr std::uint8_t SecondHighTable[16] = {
    TooShort, TooShort, TooShort, TooShort, TooShort, TooShort, TooShort, TooShort,  // ASCII
    TooLong | Overlong2 | TwoConts | Overlong3 | TooLarge1000 | Overlong4,   // 8_
    TooLong | Overlong2 | TwoConts | Overlong3 | TooLarge,                   // 9_
    TooLong | Overlong2 | TwoConts | Surrogate | TooLarge,                   // A_
    TooLong | Overlong2 | TwoConts | Surrogate | TooLarge,                   // B_
    TooShort, TooShort, TooShort, TooShort,                                  // lead bytes
};
// clang-format on

// Whether a pair of neighbouring bytes breaks the rules of Utf8.h, seen on
// its own; two continuations are TwoConts' to judge.
constexpr bool PairBreaksRules(unsigned char first, unsigned char second) {
    if (Utf8::IsAscii(first)) return Utf8::IsContinuation(second);
    if (Utf8::IsContinuation(first)) return false;
    return Utf8::SequenceLength(first) == 0 || !Utf8::SecondByteRange(first).Holds(second);
}

// Whether the tables class each pair with a first byte in [from, to) as the
// rules do: an error bit but TwoConts exactly where the pair breaks them,
// TwoConts exactly for two continuations.
constexpr bool TablesFollowTheRules(int from, int to) {
    for (int first = from; first < to; ++first) {
        for (int second = 0; second < 256; ++second) {
            const auto a = static_cast<unsigned char>(first);
            const auto b = static_cast<unsigned char>(second);
            const int classes =
                FirstHighTable[a >> 4] & FirstLowTable[a & 0x0F] & SecondHighTable[b >> 4];
            if (((classes & ~TwoConts) != 0) != PairBreaksRules(a, b)) return false;
            if (((classes & TwoConts) != 0) != (Utf8::IsContinuation(a) && Utf8::IsContinuation(b)))
                return false;
        }
    }
    return true;
}

// In two halves: clang counts the steps of one evaluation and stops at a
// million.
static_assert(TablesFollowTheRules(0x00, 0x80), "the pair tables must class pairs as Utf8.h does");
static_assert(TablesFollowTheRules(0x80, 0x100), "the pair tables must class pairs as Utf8.h does");

struct TTables {
    __m256i FirstHigh, FirstLow, SecondHigh;
};

// The block's bytes moved on by N, with the last N of the block before in
// front: each byte meets the one N places before it.
template <int N>
__attribute__((target("avx2"))) __m256i Before(__m256i block, __m256i previous) {
    const __m256i straddle = _mm256_permute2x128_si256(previous, block, 0x21);
    return _mm256_alignr_epi8(block, straddle, 16 - N);
}

__attribute__((target("avx2"))) __m256i HighNibbles(__m256i bytes) {
    return _mm256_and_si256(_mm256_srli_epi16(bytes, 4), _mm256_set1_epi8(0x0F));
}

// Forced inline: called out of line, twice a block, it made the whole check
// take twice as long.
[[gnu::always_inline]] inline __attribute__((target("avx2"))) __m256i Errors(
    __m256i block, __m256i previous, const TTables& tables) {
    const __m256i first = Before<1>(block, previous);
    const __m256i broken = _mm256_and_si256(
        _mm256_and_si256(
            _mm256_shuffle_epi8(tables.FirstHigh, HighNibbles(first)),
            _mm256_shuffle_epi8(tables.FirstLow, _mm256_and_si256(first, _mm256_set1_epi8(0x0F)))),
        _mm256_shuffle_epi8(tables.SecondHigh, HighNibbles(block)));
    // Taking away 0x80 less than the least lead of three bytes, or of four,
    // with saturation, leaves the top bit only on a byte from that lead on:
    // so it marks a byte two places after a lead of three or more bytes, or
    // three after one of four, which must be a continuation.
    const __m256i third = _mm256_subs_epu8(Before<2>(block, previous),
                                           _mm256_set1_epi8(Utf8::LeastAnnouncing(3) - 0x80));
    const __m256i fourth = _mm256_subs_epu8(Before<3>(block, previous),
                                            _mm256_set1_epi8(Utf8::LeastAnnouncing(4) - 0x80));
    const __m256i mustContinue =
        _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
    return _mm256_xor_si256(mustContinue, broken);
}

// Non-zero where the block ends inside a character: a lead byte among the
// last three with too few bytes after it.
__attribute__((target("avx2"))) __m256i EndsInside(__m256i block) {
    const __m256i limits = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                            -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                            -1, static_cast<char>(Utf8::LeastAnnouncing(4) - 1),
                                            static_cast<char>(Utf8::LeastAnnouncing(3) - 1),
                                            static_cast<char>(Utf8::LeastAnnouncing(2) - 1));
    return _mm256_subs_epu8(block, limits);
}

__attribute__((target("avx2"))) bool IsZero(__m256i v) { return _mm256_testz_si256(v, v) != 0; }

// The bits of the block's bytes up to the one at stop, that one included.
std::uint64_t BitsThrough(int stop) {
    return stop == 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (stop + 1)) - 1;
}

__attribute__((target("avx2"))) bool IsAscii(const Block64::TBlock64& block) {
    return !Block64::AnyTopBit(block);
}

// The check of consecutive blocks, which starts at a sequence boundary: that
// is what ASCII before the first block gives.
class TBlockCheck {
  public:
    __attribute__((target("avx2"))) TBlockCheck()
        : fTables{Table(FirstHighTable), Table(FirstLowTable), Table(SecondHighTable)},
          fPrevious(_mm256_setzero_si256()),
          fEndsInside(_mm256_setzero_si256()),
          fErrors(_mm256_setzero_si256()) {}

    // A block of ASCII passes with one test.
    __attribute__((target("avx2"))) void Take(const Block64::TBlock64& block) {
        if (IsAscii(block)) {
            fErrors = _mm256_or_si256(fErrors, fEndsInside);
            fEndsInside = _mm256_setzero_si256();
        } else {
            fErrors = _mm256_or_si256(fErrors, Errors(block.Low, fPrevious, fTables));
            fErrors = _mm256_or_si256(fErrors, Errors(block.High, block.Low, fTables));
            fEndsInside = EndsInside(block.High);
        }
        fPrevious = block.High;
    }

    // Whether the block's bytes up to the one at stop, an ASCII byte, break
    // a rule, in themselves or with the blocks taken before: what follows
    // stop is left out.
    __attribute__((target("avx2"))) bool BreaksThrough(const Block64::TBlock64& block,
                                                       int stop) const {
        if (!IsZero(fErrors)) return true;
        if (IsAscii(block)) return !IsZero(fEndsInside);
        const Block64::TBlock64 errors{Errors(block.Low, fPrevious, fTables),
                                       Errors(block.High, block.Low, fTables)};
        const Block64::TBlock64 zero{_mm256_setzero_si256(), _mm256_setzero_si256()};
        return (~Block64::TopBits(Block64::Equal(errors, zero)) & BitsThrough(stop)) != 0;
    }

    __attribute__((target("avx2"))) bool Broken() const { return !IsZero(fErrors); }
    // Whether the last block taken ends inside a character.
    __attribute__((target("avx2"))) bool EndsInsideCharacter() const {
        return !IsZero(fEndsInside);
    }

  private:
    TTables fTables;
    __m256i fPrevious;
    __m256i fEndsInside;
    __m256i fErrors;
};

__attribute__((target("avx2"))) TUtf8Blocks CheckAvx2(std::string_view bytes, std::size_t at) {
    TBlockCheck check;
    for (; bytes.size() - at >= BlockSize; at += BlockSize)
        check.Take(Block64::Load64(bytes.data() + at));
    return {at, !check.Broken()};
}

bool AllAscii(const char* from, const char* to) {
    return std::all_of(from, to,
                       [](char c) { return Utf8::IsAscii(static_cast<unsigned char>(c)); });
}

__attribute__((target("avx2"))) TCheckedLineScan ScanLineAvx2(const char* from, const char* to) {
    TBlockCheck check;
    const char* p = from;
    for (; to - p >= static_cast<std::ptrdiff_t>(BlockSize); p += BlockSize) {
        const Block64::TBlock64 block = Block64::Load64(p);
        const Block64::TBlock64 ends = Block64::LineEnds(block);
        if (Block64::AnyTopBit(ends)) {
            const int stop = __builtin_ctzll(Block64::TopBits(ends));
            return {p + stop, check.BreaksThrough(block, stop) ? from : p + stop};
        }
        check.Take(block);
    }
    // Less than a block is left: it is vouched for only when it is ASCII
    // that follows a whole character.
    const char* end = FindLineEnd(p, to);
    if (check.Broken()) return {end, from};
    if (!check.EndsInsideCharacter() && AllAscii(p, end)) return {end, end};
    const std::string_view checked(from, static_cast<std::size_t>(p - from));
    return {end, from + SequenceStartBefore(checked, 0, checked.size())};
}

#endif

// Passes whole blocks of ASCII only.
TUtf8Blocks CheckAsciiBlocks(std::string_view bytes, std::size_t at) {
    for (; bytes.size() - at >= BlockSize; at += BlockSize) {
        unsigned char any = 0;
        for (std::size_t i = 0; i < BlockSize; ++i)
            any |= static_cast<unsigned char>(bytes[at + i]);
        if (!Utf8::IsAscii(any)) break;
    }
    return {at, true};
}

}  // namespace

TUtf8Blocks CheckUtf8Blocks(std::string_view bytes, std::size_t from) noexcept {
#if defined(__x86_64__)
    if (Block64::UseAvx2()) {
        const TUtf8Blocks checked = CheckAvx2(bytes, from);
        if (!checked.Valid) return checked;
        return {SequenceStartBefore(bytes, from, checked.End), true};
    }
#endif
    return CheckAsciiBlocks(bytes, from);
}

TCheckedLineScan ScanLineCheckingUtf8(const char* from, const char* to) noexcept {
#if defined(__x86_64__)
    if (Block64::UseAvx2()) return ScanLineAvx2(from, to);
#endif
    return {FindLineEnd(from, to), from};
}
