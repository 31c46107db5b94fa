#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "Block64.h"
#include "EncodingDetector.h"
#include "Utf8Blocks.h"
#include "WellFormedUtf8.h"

namespace {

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

// A line end sits at a random character of the text, or there is none;
// the range ends anywhere, inside a character too.
TEST(Utf8Blocks, ALineScanStopsAtTheFirstLineEndAndVouchesOnlyForWellFormedBytes) {
    std::mt19937 random(1712);
    for (int round = 0; round < 3000; ++round) {
        TRandomText text = MakeText(random, round % 2 == 1);
        const std::size_t lineEnd = text.CharacterStarts[random() % text.CharacterStarts.size()];
        if (round % 3 != 0) text.Bytes.insert(lineEnd, round % 3 == 1 ? "\n" : "\r");
        SCOPED_TRACE(::testing::PrintToString(text.Bytes));
        const char* bytes = text.Bytes.data();
        for (const std::size_t from : text.CharacterStarts) {
            if (from > lineEnd) break;
            const std::size_t to = from + random() % (text.Bytes.size() - from + 1);
            const std::size_t end = std::min(text.Bytes.find_first_of("\r\n", from), to);
            const TCheckedLineScan scan = ScanLineCheckingUtf8(bytes + from, bytes + to);
            ASSERT_EQ(scan.End - bytes, static_cast<std::ptrdiff_t>(end)) << "from " << from;
            ASSERT_GE(scan.Checked, bytes + from);
            ASSERT_LE(scan.Checked, scan.End);
            const auto checked = static_cast<std::size_t>(scan.Checked - bytes);
            ASSERT_TRUE(IsWellFormedUtf8(std::string_view(text.Bytes).substr(from, checked - from)))
                << "from " << from << " to " << checked;
            // Whole blocks of well-formed text are vouched for, but for a
            // character that the last one cuts.
            if (Block64::UseAvx2() &&
                IsWellFormedUtf8(std::string_view(text.Bytes).substr(from, end - from))) {
                ASSERT_GE(checked + 3, from + (end - from) / 64 * 64) << "from " << from;
            }
        }
    }
}

// Random text seldom cuts a character just at a block's end and then ends
// the line in the block after it.
TEST(Utf8Blocks, ALineScanVouchesForNoCharacterCutAtABlockEnd) {
    for (const std::string_view cut : {"\xC3", "\xE2\x82", "\xF0\x9F\x98"}) {
        for (const std::string_view next : {"ab\ncd", "\xC3\xA9\n"}) {
            std::string bytes(64 - cut.size(), 'a');
            bytes += cut;
            bytes += next;
            bytes.append(64, 'z');
            const TCheckedLineScan scan =
                ScanLineCheckingUtf8(bytes.data(), bytes.data() + bytes.size());
            ASSERT_EQ(scan.End, bytes.data() + bytes.find('\n'));
            EXPECT_EQ(scan.Checked, bytes.data())
                << ::testing::PrintToString(cut) << " then " << ::testing::PrintToString(next);
        }
    }
}

// Every pair of bytes where the block check meets it: inside a half, across
// the halves of a block and across two blocks, with what the byte-by-byte
// check gets after the last whole block. The continuations that the first
// byte's high bits ask for follow the pair, so that it alone decides: a
// stray among so few characters is never excused.
TEST(EncodingDetection, JudgesEveryPairOfBytesAsDecodingDoes) {
    const std::string start = "<p>";
    for (const std::size_t at : {40, 31, 63, 127}) {
        for (int first = 0; first < 256; ++first) {
            const std::size_t more = first >= 0xF0 ? 2 : first >= 0xE0 ? 1 : 0;
            for (int second = 0; second < 256; ++second) {
                std::string bytes = start;
                bytes.resize(at, 'a');
                bytes += static_cast<char>(first);
                bytes += static_cast<char>(second);
                bytes.append(more, '\x80');
                bytes.resize(std::max<std::size_t>(bytes.size(), 140), 'a');
                ASSERT_EQ(DetectEncoding(bytes) == TTextEncoding::Utf8, IsWellFormedUtf8(bytes))
                    << "at " << at << ": " << first << ", " << second;
            }
        }
    }
}

// Random texts of valid characters with one broken piece in every other
// one: the count of characters decides whether its stray is excused.
TEST(EncodingDetection, FindsUtf8ExactlyWhenItsStraysAreFewEnough) {
    std::mt19937 random(1217);
    int excused = 0;
    for (int round = 0; round < 3000; ++round) {
        const TRandomText text = MakeText(random, round % 2 == 1);
        SCOPED_TRACE(::testing::PrintToString(text.Bytes));
        const bool wellFormed = ReadsAsUtf8(text.Bytes);
        excused += wellFormed && !IsWellFormedUtf8(text.Bytes) ? 1 : 0;
        EXPECT_EQ(DetectEncoding(text.Bytes) == TTextEncoding::Utf8, wellFormed);
        TEncodingDetector detector;
        for (std::size_t at = 0; at < text.Bytes.size();) {
            const std::size_t piece = 1 + random() % 150;
            detector.Feed(std::string_view(text.Bytes).substr(at, piece));
            at += piece;
        }
        EXPECT_EQ(detector.Result() == TTextEncoding::Utf8, wellFormed) << "fed in pieces";
    }
    EXPECT_GT(excused, 100) << "the texts test both sides of the rule";
}

// The suites of the scans run a second time with the variable set
// (tests/document/CMakeLists.txt); were it not heeded, they would test one
// way twice.
TEST(ScanWay, IsTheOneTheEnvironmentAndTheProcessorAllow) {
    const char* asked = std::getenv(Block64::PortableScanVariable);
    const bool portable = asked != nullptr && std::string_view(asked) == "1";
#if defined(__x86_64__)
    const bool avx2 = !portable && __builtin_cpu_supports("avx2");
#else
    const bool avx2 = false;
#endif
    EXPECT_EQ(Block64::UseAvx2(), avx2);
    // Four blocks of two-byte characters and a line end: the AVX2 way vouches
    // for all of them, the portable way for none.
    std::string text;
    while (text.size() < 256) text += "\xD0\x96";
    text += '\n';
    const TCheckedLineScan scan = ScanLineCheckingUtf8(text.data(), text.data() + text.size());
    EXPECT_EQ(scan.Checked - text.data(), avx2 ? 256 : 0);
    EXPECT_EQ(CheckUtf8Blocks(text, 0).End, avx2 ? 256u : 0u);
}

}  // namespace
