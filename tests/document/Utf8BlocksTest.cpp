#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "EncodingDetector.h"
#include "Utf8Blocks.h"

namespace {

// Decodes each character and checks its code point, a different road from
// the byte ranges the checks under test take.
bool IsWellFormedUtf8(std::string_view bytes) {
    static constexpr char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
    for (std::size_t at = 0; at < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        const int length = lead < 0x80    ? 1
                           : lead >= 0xF0 ? 4
                           : lead >= 0xE0 ? 3
                           : lead >= 0xC0 ? 2
                                          : 0;
        if (length == 0 || lead >= 0xF8 || at + length > bytes.size()) return false;
        char32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[at + k]);
            if ((next & 0xC0) != 0x80) return false;
            codePoint = codePoint << 6 | (next & 0x3F);
        }
        if (codePoint < Least[length] || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        at += length;
    }
    return true;
}

// Characters at the edges of each rule, and sequences that break one rule
// each: overlong forms, surrogates, code points past U+10FFFF, continuation
// bytes alone, characters cut short.
const std::string_view Valid[] = {
    "\xC2\x80",     "\xC3\xA9",         "\xD0\x96",         "\xDF\xBF",
    "\xE0\xA0\x80", "\xE2\x82\xAC",     "\xED\x9F\xBF",     "\xEE\x80\x80",
    "\xEF\xBF\xBF", "\xF0\x90\x80\x80", "\xF3\xBF\xBF\xBF", "\xF4\x8F\xBF\xBF",
};
const std::string_view Broken[] = {
    "\x80",
    "\xBF",
    "\xC0\x80",
    "\xC1\xBF",
    "\xE0\x80\x80",
    "\xE0\x9F\xBF",
    "\xED\xA0\x80",
    "\xED\xBF\xBF",
    "\xF0\x80\x80\x80",
    "\xF0\x8F\xBF\xBF",
    "\xF4\x90\x80\x80",
    "\xF5\x80\x80\x80",
    "\xF8\x88\x80\x80",
    "\xFF",
    "\xC3",
    "\xE2\x82",
    "\xF0\x9F\x98",
    "\xC3\xA9\xA9",
};

// Random text of runs of ASCII and single characters, so that characters
// fall on every place of a 64-byte block; every other text also holds one
// broken sequence somewhere. Starts with ASCII, never with a byte-order mark.
struct TRandomText {
    std::string Bytes;
    std::vector<std::size_t> CharacterStarts;
};

TRandomText MakeText(std::mt19937& random, bool broken) {
    TRandomText text{"<p>", {0}};
    const std::size_t size = 1 + random() % 1200;
    std::size_t brokenAt = broken ? random() % size : std::string::npos;
    while (text.Bytes.size() < size) {
        text.CharacterStarts.push_back(text.Bytes.size());
        if (text.Bytes.size() >= brokenAt) {
            text.Bytes += Broken[random() % std::size(Broken)];
            brokenAt = std::string::npos;
        } else if (random() % 3 == 0) {
            text.Bytes += Valid[random() % std::size(Valid)];
        } else {
            text.Bytes.append(random() % 90, static_cast<char>('a' + random() % 26));
        }
    }
    return text;
}

TEST(Utf8Blocks, WhatTheyPassIsWellFormedAndWhatTheyRejectIsNot) {
    std::mt19937 random(20261217);
    for (int round = 0; round < 3000; ++round) {
        const TRandomText text = MakeText(random, round % 2 == 1);
        SCOPED_TRACE(::testing::PrintToString(text.Bytes));
        for (const std::size_t from : text.CharacterStarts) {
            const TUtf8Blocks checked = CheckUtf8Blocks(text.Bytes, from);
            ASSERT_GE(checked.End, from);
            ASSERT_LE(checked.End, text.Bytes.size());
            if (checked.Valid)
                ASSERT_TRUE(
                    IsWellFormedUtf8(std::string_view(text.Bytes).substr(from, checked.End - from)))
                    << "from " << from << " to " << checked.End;
            else
                ASSERT_FALSE(IsWellFormedUtf8(std::string_view(text.Bytes).substr(from)))
                    << "from " << from;
        }
    }
}

TEST(EncodingDetection, FindsUtf8ExactlyWhenEveryCharacterDecodes) {
    std::mt19937 random(1217);
    for (int round = 0; round < 3000; ++round) {
        const TRandomText text = MakeText(random, round % 2 == 1);
        SCOPED_TRACE(::testing::PrintToString(text.Bytes));
        const bool wellFormed = IsWellFormedUtf8(text.Bytes);
        EXPECT_EQ(DetectEncoding(text.Bytes) == TTextEncoding::Utf8, wellFormed);
        TEncodingDetector detector;
        for (std::size_t at = 0; at < text.Bytes.size();) {
            const std::size_t piece = 1 + random() % 150;
            detector.Feed(std::string_view(text.Bytes).substr(at, piece));
            at += piece;
        }
        EXPECT_EQ(detector.Result() == TTextEncoding::Utf8, wellFormed) << "fed in pieces";
    }
}

}  // namespace
