#pragma once

#include <cstddef>
#include <string_view>

// The rules of well-formed UTF-8, written once for every decoder of the core:
// how long a sequence a lead byte announces, which bytes may follow it, and
// one decoding step. What a broken sequence costs (a stray byte of its own,
// U+FFFD, the end of a check) each caller decides; the rules do not.
// The vector check in Utf8Blocks.cpp holds the same rules in its tables, and
// its build proves them equal to these.
namespace Utf8 {

// A closed range of byte values.
struct TByteRange {
    unsigned char Low;
    unsigned char High;

    constexpr bool Holds(unsigned char byte) const { return byte >= Low && byte <= High; }
};

// Every byte of a sequence after its lead is 10xxxxxx.
inline constexpr TByteRange Continuation{0x80, 0xBF};

// The least and greatest lead of a well-formed sequence: C0 and C1 lead only
// overlong forms of ASCII, F5 and above only code points past U+10FFFF.
inline constexpr unsigned char LeastLead = 0xC2;
inline constexpr unsigned char GreatestLead = 0xF4;

constexpr bool IsAscii(unsigned char byte) { return byte < 0x80; }

constexpr bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The least byte whose high bits announce a sequence of length bytes, 2 to 4:
// 110xxxxx, 1110xxxx, 11110xxx.
constexpr unsigned char LeastAnnouncing(int length) {
    return length == 2 ? 0xC0 : length == 3 ? 0xE0 : 0xF0;
}

// The length the high bits of a byte from C0 on announce, whether or not a
// sequence it leads can be well-formed: what a check that may stop anywhere
// needs, to tell whether it stopped inside a sequence.
constexpr int AnnouncedLength(unsigned char lead) {
    return lead >= LeastAnnouncing(4) ? 4 : lead >= LeastAnnouncing(3) ? 3 : 2;
}

// The length of the well-formed sequences a byte leads: 1 for ASCII, 2 to 4
// for LeastLead to GreatestLead, 0 for a byte that leads none (a continuation,
// C0, C1, F5 and above).
constexpr int SequenceLength(unsigned char lead) {
    if (IsAscii(lead)) return 1;
    if (lead < LeastLead || lead > GreatestLead) return 0;
    return AnnouncedLength(lead);
}

// The bytes that may follow a lead of two to four bytes. The second byte alone
// carries the rules beyond the lead: it is narrower than a continuation only
// after E0 (below A0 the code point would fit in two bytes), ED (from A0 on it
// would be a surrogate, D800 to DFFF), F0 (below 90 it would fit in three)
// and F4 (from 90 on it would lie past U+10FFFF). Every later byte is any
// continuation.
constexpr TByteRange SecondByteRange(unsigned char lead) {
    switch (lead) {
        case 0xE0:
            return {0xA0, 0xBF};
        case 0xED:
            return {0x80, 0x9F};
        case 0xF0:
            return {0x90, 0xBF};
        case 0xF4:
            return {0x80, 0x8F};
        default:
            return Continuation;
    }
}

// The decoding steps are inlined by force: each caller takes them once a
// character, in its innermost loop, and clang otherwise calls them.

// The length of the well-formed sequence at bytes[at], at inside bytes: 1 for
// ASCII, 2 to 4 for a multi-byte character, 0 where none starts (a byte that
// leads none, a lead that bytes cut short, a byte after the lead that the
// rules do not allow).
[[gnu::always_inline]] constexpr int WellFormedLength(std::string_view bytes, std::size_t at) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const int length = SequenceLength(lead);
    if (length <= 1) return length;
    if (bytes.size() - at < static_cast<std::size_t>(length)) return 0;
    if (!SecondByteRange(lead).Holds(static_cast<unsigned char>(bytes[at + 1]))) return 0;
    for (int i = 2; i < length; ++i)
        if (!IsContinuation(static_cast<unsigned char>(bytes[at + i]))) return 0;
    return length;
}

// The code point of the well-formed sequence of length bytes at bytes[at];
// for a length of 1, the byte's own value, whatever it is.
[[gnu::always_inline]] constexpr char32_t CodePointOf(std::string_view bytes, std::size_t at,
                                                      int length) {
    // The lead keeps the bits below its length's marker: 7 - length of them.
    const auto lead = static_cast<unsigned char>(bytes[at]);
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i)
        code = code << 6 | (static_cast<unsigned char>(bytes[at + i]) & 0x3F);
    return code;
}

struct TDecoded {
    char32_t CodePoint;
    // 0 where no well-formed sequence starts; CodePoint is then 0.
    int Length;
};

// One step of decoding: the character at bytes[at], at inside bytes.
[[gnu::always_inline]] constexpr TDecoded Decode(std::string_view bytes, std::size_t at) {
    const int length = WellFormedLength(bytes, at);
    if (length == 0) return {0, 0};
    return {CodePointOf(bytes, at, length), length};
}

}  // namespace Utf8
