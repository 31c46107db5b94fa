#include <gtest/gtest.h>

#include <QImage>
#include <QScrollBar>
#include <memory>
#include <string>
#include <vector>

#include "KeyScript.h"
#include "SearchPattern.h"

namespace {

const TSearchOptions Folded{};
const TSearchOptions Cased{true, false, false};
const TSearchOptions Words{false, true, false};
const TSearchOptions Regex{false, false, true};

// The cells of the shown lines from the top one, '#' for a cell inside a
// mark's frame and '.' for any other, as many as each expected row has: read
// from the pixels of a whole repaint, on the top edge of each cell, where
// the frame of a mark runs and no glyph reaches.
std::vector<std::string> MarkedCells(TEditArea& area, const std::vector<std::string>& expected) {
    const QImage image = area.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb mark = ToQColor(TEditArea::SearchMarkColor, area.palette()).rgb();
    std::vector<std::string> rows;
    for (std::size_t row = 0; row < expected.size(); ++row) {
        std::string cells;
        for (std::size_t column = 0; column < expected[row].size(); ++column) {
            const int x = TEditArea::GutterWidth + TEditArea::TextOffset +
                          static_cast<int>(column) * area.CharWidth() + area.CharWidth() / 2;
            const int y = static_cast<int>(row) * area.LineHeight();
            cells += (image.pixel(x, y) & 0xFFFFFF) == (mark & 0xFFFFFF) ? '#' : '.';
        }
        rows.push_back(cells);
    }
    return rows;
}

std::shared_ptr<const TSearchPattern> Pattern(const std::string& text, TSearchOptions options,
                                              TTextEncoding encoding = TTextEncoding::Utf8) {
    return std::make_shared<TSearchPattern>(text, options, encoding);
}

struct MarksCase {
    const char* name;
    std::vector<std::string> lines;
    std::string pattern;
    TSearchOptions options;
    // From the top line shown, beyond each line's text by a cell or more.
    std::vector<std::string> cells;
    TTextEncoding encoding = TTextEncoding::Utf8;
    int topLine = 0;
    int leftColumn = 0;
};

const std::string LongLine = std::string(20000, 'x') + "abc" + std::string(200, 'x');

const MarksCase MarksCases[] = {
    {"a literal, case kept", {"ab Ab ab"}, "ab", Cased, {"##....##."}},
    {"Cyrillic, case folded", {"Мир и МИР"}, "мир", Folded, {"###...###."}},
    {"whole words only", {"мир мирный мир"}, "мир", Words, {"###........###."}},
    {"wide characters take their two cells", {"中文x中文"}, "文", Cased, {"..##...##."}},
    {"tabs take their cells", {"\tab"}, "b", Cased, {".........#."}},
    {"a match across two lines marks the line break",
     {"ab", "cd"},
     "b\r\nc",
     Folded,
     {".##", "#.."}},
    {"a regular expression across lines",
     {"<a", "href=x>"},
     "<a\\s+href",
     Regex,
     {"###", "####...."}},
    {"a single-byte document, read through its encoding",
     {"\xEC\xE8\xF0 \xCC\xC8\xD0 \xEC\xE8"},
     "мир",
     Folded,
     {"###.###...."},
     TTextEncoding::Windows1251},
    {"a match coming down from above the top line",
     {"xa", "bx", "x"},
     "a\nb",
     Folded,
     {"#..", "..."},
     TTextEncoding::Utf8,
     1},
    {"a match begun left of the window",
     {"xxabcdef"},
     "abcdef",
     Cased,
     {"####."},
     TTextEncoding::Utf8,
     0,
     4},
    {"far along a long line",
     {LongLine},
     "ABC",
     Folded,
     {"..........###..."},
     TTextEncoding::Utf8,
     0,
     19990},
};

TEST(SearchMarks, FrameTheCellsOfEveryShownMatch) {
    for (const MarksCase& c : MarksCases) {
        SCOPED_TRACE(c.name);
        TKeyArea a({});
        a.area.Lines().SetEncoding(c.encoding);
        // So that the top line can be scrolled to, whatever the window's height.
        std::vector<std::string> lines = c.lines;
        lines.resize(lines.size() + 40);
        for (const std::string& line : lines) a.area.Lines().Add(line);
        a.area.SetSearchMarks(Pattern(c.pattern, c.options, c.encoding));
        a.area.verticalScrollBar()->setValue(c.topLine);
        a.area.horizontalScrollBar()->setValue(c.leftColumn);
        EXPECT_EQ(MarkedCells(a.area, c.cells), c.cells);
    }
}

// Keys and the marks they leave, each step on what the one before left.
struct FollowStep {
    const char* keys;
    std::vector<std::string> cells;
};

TEST(SearchMarks, FollowTypingUndoAndRedo) {
    TKeyArea a({"ab", "x"});
    // A match across the line break, so that a key on one line moves the
    // mark on the other.
    a.area.SetSearchMarks(Pattern("c\\nx", Regex));
    const FollowStep steps[] = {
        {"End", {"...", ".."}},           {"[c]", {"..##", "#."}},
        {"Ctrl+Z", {"...", ".."}},        {"Ctrl+Shift+Z", {"..##", "#."}},
        {"Down Home Del", {"...", ".."}}, {"Alt+Backspace", {"..##", "#."}},
    };
    for (const FollowStep& step : steps) {
        SCOPED_TRACE(step.keys);
        a.Press(step.keys);
        EXPECT_EQ(MarkedCells(a.area, step.cells), step.cells);
    }
}

TEST(SearchMarks, APatternTooCostlyForTheTextMarksNothingAndTheTextIsPainted) {
    TKeyArea a({std::string(40, 'a') + "b"});
    a.area.SetSearchMarks(Pattern("(a+)+$", Regex));
    int runs = 0;
    a.area.OnPaintRun = [&](const TPaintedRun&) { ++runs; };
    EXPECT_EQ(MarkedCells(a.area, {"....."}), std::vector<std::string>{"....."});
    EXPECT_GT(runs, 0);
}

TEST(SearchMarks, AnEmptyPatternOrNoneMarksNothing) {
    TKeyArea a({"ab"});
    a.area.SetSearchMarks(Pattern("a", Folded));
    ASSERT_EQ(MarkedCells(a.area, {"..."}), std::vector<std::string>{"#.."});
    a.area.SetSearchMarks(Pattern("", Folded));
    EXPECT_EQ(MarkedCells(a.area, {"..."}), std::vector<std::string>{"..."});
    a.area.SetSearchMarks(Pattern("a", Folded));
    a.area.SetSearchMarks(nullptr);
    EXPECT_EQ(MarkedCells(a.area, {"..."}), std::vector<std::string>{"..."});
}

}  // namespace
