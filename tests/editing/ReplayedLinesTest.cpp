#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ReplayedLines.h"
#include "TextChanges.h"

namespace {

std::vector<std::string> LinesOf(const TLineStore& store) {
    std::vector<std::string> lines;
    for (int i = 0; i < store.Count(); ++i) lines.emplace_back(store.GetLine(i));
    return lines;
}

// Edits replayed on the list of lines leave the store as the store's own
// writer of text leaves it, line for line: in one line and across many, with
// line breaks, CRs and NULs, on an empty store and on blocks that split and
// empty out.
TEST(ReplayedLines, LeaveTheStoreAsItsOwnEditsWould) {
    const std::string pieces[] = {"", "x", "\n", "ab\ncd", "\n\n", "\r", std::string(1, '\0')};
    for (const int startLines : {0, 1, 5, 6000}) {
        for (unsigned seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(std::to_string(startLines) + " lines, seed " + std::to_string(seed));
            std::mt19937 random(seed);
            const auto pick = [&](std::size_t below) { return static_cast<int>(random() % below); };
            TLineStore edited, replayed;
            for (int line = 0; line < startLines; ++line) {
                const std::string text = "<p>" + std::to_string(line);
                edited.Add(text);
                replayed.Add(text);
            }
            TTextChanges changes(edited);
            TReplayedLines lines(replayed);
            for (int step = 0; step < 300; ++step) {
                const int lineCount = std::max(edited.Count(), 1);
                // Far apart at times, so that edits reach across blocks.
                const int span = pick(4) == 0 ? lineCount : 3;
                TBufferCoord from{pick(lineCount), 0};
                TBufferCoord to{std::min(lineCount - 1, from.Line + pick(span)), 0};
                from.Byte = pick(edited.GetLine(from.Line).size() + 1);
                to.Byte = pick(edited.GetLine(to.Line).size() + 1);
                if (to < from) std::swap(from, to);
                std::string bytes;
                for (int n = pick(4); n > 0; --n) bytes += pieces[pick(std::size(pieces))];
                changes.Apply(from, to, bytes, false);
                lines.Apply(from, to, bytes);
                ASSERT_EQ(lines.Count(), edited.Count()) << "after step " << step;
            }
            lines.Into(replayed);
            EXPECT_EQ(LinesOf(replayed), LinesOf(edited));
        }
    }
}

}  // namespace
