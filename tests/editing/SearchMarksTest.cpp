#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SearchMarks.h"
#include "StoreFixtures.h"

namespace {

// The marks on lines first on, as "line:begin-end", with "+" for a mark
// that goes on over the line break.
std::string MarksOn(const TSearchMarks& marks, int first, int count) {
    std::string found;
    for (int line = first; line < first + count; ++line) {
        for (const TLineSpan& mark : marks.On(line)) {
            if (!found.empty()) found += ' ';
            found += std::to_string(line) + ":" + std::to_string(mark.Begin) + "-" +
                     std::to_string(mark.End) + (mark.Break ? "+" : "");
        }
    }
    return found;
}

// x all along, with ab at each of places.
std::string LongLineWith(std::size_t size, std::vector<std::size_t> places) {
    std::string line(size, 'x');
    for (const std::size_t at : places) line.replace(at, 2, "ab");
    return line;
}

struct MarksCase {
    const char* name;
    std::vector<std::string> lines;
    int first;
    std::vector<TShownBytes> shown;
    std::string pattern;
    TSearchOptions options;
    std::string marks;
    TTextEncoding encoding = TTextEncoding::Utf8;
};

const TSearchOptions Plain{};
const TSearchOptions Regex{false, false, true};

const MarksCase MarksCases[] = {
    {"on the shown lines only", {"ab", "ab", "ab"}, 1, {{0, 2}}, "a", Plain, "1:0-1"},
    {"a match coming down from above", {"xa", "bx"}, 1, {{0, 2}}, "a\nb", Plain, "1:0-1"},
    {"a line break inside a match, and an empty line",
     {"a", "", "b"},
     0,
     {{0, 1}, {0, 0}, {0, 1}},
     "a\\n\\nb",
     Regex,
     "0:0-1+ 1:0-0+ 2:0-1"},
    {"of a long line, what is shown and the margin beside it",
     {LongLineWith(100000, {1000, 49900, 50000, 99000})},
     0,
     {{49990, 50100}},
     "ab",
     Plain,
     "0:49900-49902 0:50000-50002"},
    // The line above is read only up to the margin after its shown bytes:
    // "x" and "b" are not neighbours in the document.
    {"no match over the end of what is read of a long line, and the walk goes on after it",
     {std::string(100000, 'x'), "bc"},
     0,
     {{0, 10}, {0, 2}},
     "x\\nb|bc",
     Regex,
     "1:0-2"},
    {"a pattern made for another encoding marks nothing",
     {"\xEC\xE8\xF0"},
     0,
     {{0, 3}},
     "мир",
     Plain,
     "",
     TTextEncoding::Windows1251},
};

TEST(SearchMarks, AreTheMatchesOnTheShownBytesAndLines) {
    for (const MarksCase& c : MarksCases) {
        SCOPED_TRACE(c.name);
        TLineStore store;
        store.SetEncoding(c.encoding);
        Fill(store, c.lines);
        const TSearchPattern pattern(c.pattern, c.options, TTextEncoding::Utf8);
        const TSearchMarks marks(store, pattern, c.first, c.shown);
        EXPECT_EQ(MarksOn(marks, 0, store.Count()), c.marks);
    }
}

}  // namespace
