// Tests of the UTF-8 rules that every decoder of the core is built on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "Utf8.h"
#include "WellFormedUtf8.h"

namespace {

using namespace std::string_view_literals;

struct DecodeCase {
    const char* name;
    std::string_view bytes;
    char32_t codePoint;
    int length;  // 0 where no well-formed sequence starts
};

const DecodeCase DecodeCases[] = {
    {"ASCII", "a", U'a', 1},
    {"NUL is ASCII", "\0"sv, 0, 1},
    {"least of two bytes", "\xC2\x80", 0x80, 2},
    {"greatest of two bytes", "\xDF\xBF", 0x7FF, 2},
    {"least of three bytes", "\xE0\xA0\x80", 0x800, 3},
    {"last before the surrogates", "\xED\x9F\xBF", 0xD7FF, 3},
    {"first after the surrogates", "\xEE\x80\x80", 0xE000, 3},
    {"greatest of three bytes", "\xEF\xBF\xBF", 0xFFFF, 3},
    {"least of four bytes", "\xF0\x90\x80\x80", 0x10000, 4},
    {"greatest code point", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
    {"one character of two", "\xD0\x96\xD0\x96", 0x416, 2},
    {"overlong two bytes", "\xC1\xBF", 0, 0},
    {"overlong three bytes", "\xE0\x9F\xBF", 0, 0},
    {"overlong four bytes", "\xF0\x8F\xBF\xBF", 0, 0},
    {"surrogate", "\xED\xA0\x80", 0, 0},
    {"past U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
    {"lead past F4", "\xF5\x80\x80\x80", 0, 0},
    {"continuation alone", "\x80", 0, 0},
    {"a byte that is never UTF-8", "\xFF", 0, 0},
    {"cut short by the end", "\xE2\x82", 0, 0},
    {"lead then ASCII", "\xC3z", 0, 0},
    {"third byte not a continuation", "\xE2\x82z", 0, 0},
    {"fourth byte not a continuation", "\xF0\x9F\x98z", 0, 0},
};

TEST(Utf8Decode, DecodesWellFormedSequencesAndNothingElse) {
    for (const DecodeCase& c : DecodeCases) {
        SCOPED_TRACE(c.name);
        // After a byte, so that a step that looks at the start of the bytes
        // rather than at its place is caught.
        const std::string bytes = "x" + std::string(c.bytes);
        const Utf8::TDecoded decoded = Utf8::Decode(bytes, 1);
        EXPECT_EQ(decoded.Length, c.length);
        EXPECT_EQ(std::uint32_t{decoded.CodePoint}, std::uint32_t{c.codePoint});
    }
}

// The length of the character at the start of bytes by decoding its code
// point: its shortest well-formed prefix, 0 when there is none.
int DecodedLength(std::string_view bytes) {
    for (std::size_t length = 1; length <= std::min<std::size_t>(4, bytes.size()); ++length)
        if (IsWellFormedUtf8(bytes.substr(0, length))) return static_cast<int>(length);
    return 0;
}

// The rules by byte ranges against the rules by code points, for every lead
// and second byte, and every later byte a continuation.
TEST(Utf8Decode, AgreesWithTheCodePointRulesForEveryFirstAndSecondByte) {
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            const std::string bytes{static_cast<char>(first), static_cast<char>(second), '\x80',
                                    '\xBF'};
            ASSERT_EQ(Utf8::WellFormedLength(bytes, 0), DecodedLength(bytes))
                << ::testing::PrintToString(bytes);
        }
    }
}

}  // namespace
