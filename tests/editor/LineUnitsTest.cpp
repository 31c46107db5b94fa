/*
 * Checks how byte offsets in a line relate to UTF-16 units and characters, first with fixed cases
 * and then with random edits. The random part cuts the text at the steady bytes around an edit and
 * requires the separately decoded pieces to join into the decoded whole.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "LineUnits.h"

namespace {

struct CountCase {
    const char* name;
    std::string bytes;
    int end;
    int units;
    int chars;
};

// Input methods count UTF-16 units, assistive technology characters; both
// count a stray byte as one.
TEST(LineUnits, UnitsAndCharactersBeforeAByte) {
    const CountCase cases[] = {
        {"ASCII", "abc", 2, 2, 2},
        {"a two-byte letter", "\xD0\xB6z", 2, 1, 1},
        {"an emoji is two units, one character", "a\xF0\x9F\x98\x80z", 5, 3, 2},
        {"a stray byte", "a\xFFz", 2, 2, 2},
        {"an end inside a sequence counts the sequence", "\xE4\xB8\xAD", 1, 1, 1},
        {"an end past the line", "ab", 9, 2, 2},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UnitsBefore(c.bytes, c.end, TTextEncoding::Utf8), c.units);
        EXPECT_EQ(CharsBefore(c.bytes, c.end, TTextEncoding::Utf8), c.chars);
        // The way back may land beyond end but not before it: end 1 inside a three-byte ideograph
        // already counts one character. An end past the line is capped, so 9 on "ab" becomes 2.
        const int start = ByteOfChar(c.bytes, c.chars, TTextEncoding::Utf8);
        EXPECT_EQ(CharsBefore(c.bytes, start, TTextEncoding::Utf8), c.chars);
        EXPECT_GE(start, std::min<int>(c.end, c.bytes.size()));
    }
    // The letter is unit 0 and the emoji units 1 and 2, so unit 2 leads back to byte 1.
    EXPECT_EQ(ByteOfUnit("a\xF0\x9F\x98\x80z", 2, TTextEncoding::Utf8), 1)
        << "a unit inside a surrogate pair is its sequence's start";
    // In a single-byte encoding these are two letters, though in UTF-8 both would open longer
    // sequences.
    EXPECT_EQ(CharsBefore("\xE6\xEF", 2, TTextEncoding::Windows1251), 2);
}

// Whatever a change writes, the line reads as the same characters before the
// steady byte before it and after the steady byte after it: what lies
// between them is all a reader is told anew.
TEST(LineUnits, ReadingChangesOnlyBetweenTheSteadyBytes) {
    // Bytes are drawn one at a time, so whole, cut and stray sequences all turn up.
    const std::string alphabet = "a\n\xD0\xB0\x80\xBF\xE4\xB8\xAD\xF0\x9F\x98\xFF\xC3\xA9";
    // The fixed seed repeats the same edits, so a reported run number can be reproduced.
    std::mt19937 random(11);
    // The argument must be above zero, hence the + 1 at the callers, which also admits an edit at
    // the very end.
    const auto pick = [&](size_t below) { return static_cast<int>(random() % below); };
    const auto someBytes = [&](int most) {
        std::string bytes;
        for (int n = pick(most + 1); n > 0; --n) bytes += alphabet[pick(alphabet.size())];
        return bytes;
    };
    const auto read = [](std::string_view bytes) {
        return TextOfBytes(bytes, TTextEncoding::Utf8);
    };
    for (int run = 0; run < 20000; ++run) {
        const std::string old = someBytes(12);
        const int at = pick(old.size() + 1);
        const int removed = pick(old.size() - at + 1);
        const std::string inserted = someBytes(4);
        std::string now = old;
        now.replace(at, removed, inserted);
        const int end = at + static_cast<int>(inserted.size());
        const int from = SteadyBefore(now, at, TTextEncoding::Utf8);
        const int to = SteadyAfter(now, end, TTextEncoding::Utf8);
        SCOPED_TRACE(::testing::Message() << "run " << run << ": at " << at << ", removed "
                                          << removed << ", steady " << from << " to " << to);
        // These come before the cuts below: the head and tail are shared by the old and new text
        // only if they lie outside the edit.
        ASSERT_LE(from, at);
        ASSERT_GE(to, end);
        const std::string_view head = std::string_view(now).substr(0, from);
        const std::string_view tail = std::string_view(now).substr(to);
        // The same place in the old line: with at 4, removed 3 and inserted 2, end is 6, and a to
        // of 8 becomes 8 - 6 + 4 + 3 = 9.
        const int oldTo = to - end + at + removed;
        ASSERT_EQ(read(old),
                  read(head) + read(std::string_view(old).substr(from, oldTo - from)) + read(tail));
        ASSERT_EQ(read(now),
                  read(head) + read(std::string_view(now).substr(from, to - from)) + read(tail));
    }
}

}  // namespace
