/*
 * Checks bracket matching at several levels: the key that jumps to the match, the search over a
 * line store, the frame painted around the pair, and the shifting of a known pair when lines
 * change. The search looks at the byte at a place and then at the one before it, and ignores
 * brackets of other kinds. The painting tests capture drawn runs and pixels from a grabbed
 * viewport, so they cover what appears on screen as well as the stored pair.
 */
#include <gtest/gtest.h>

#include "BracketMatch.h"
#include "EditPainter.h"
#include "HTMLHighlighter.h"
#include "KeyScript.h"

namespace {

TEST(BracketKeys, CtrlShiftBMovesTheCaretToTheMatch) {
    // In "f(a(b)c)" the search from 1 passes the inner pair at 3 and 5 and ends at 7. With the
    // caret at 3 in "(x)y", the byte there is no bracket, so the ")" at 2 is taken and leads to 0.
    RunKeyCases({
        // clang-format off
        {"from an opener to its closer, over nested ones",
         {"f(a(b)c)"}, {{0, 1}}, "Ctrl+Shift+B",
         {"f(a(b)c)"}, {{0, 7}}},
        {"and back",
         {"f(a(b)c)"}, {{0, 1}}, "Ctrl+Shift+B Ctrl+Shift+B",
         {"f(a(b)c)"}, {{0, 1}}},
        {"the bracket just before the caret",
         {"(x)y"}, {{0, 3}}, "Ctrl+Shift+B",
         {"(x)y"}, {{0, 0}}},
        {"across lines, angle brackets too",
         {"<div", "x>"}, {{0, 0}}, "Ctrl+Shift+B",
         {"<div", "x>"}, {{1, 1}}},
        {"brackets of other pairs do not count",
         {"{[}]"}, {{0, 0}}, "Ctrl+Shift+B",
         {"{[}]"}, {{0, 2}}},
        {"inside an HTML comment they match like any others",
         {"<!-- (a) -->"}, {{0, 5}}, "Ctrl+Shift+B",
         {"<!-- (a) -->"}, {{0, 7}}, 0, smNormal, true},
        {"no match leaves the caret",
         {"(("}, {{0, 0}}, "Ctrl+Shift+B",
         {"(("}, {{0, 0}}},
        // clang-format on
    });
}

struct PairCase {
    const char* name;
    std::vector<std::string> lines;
    TBufferCoord place;
    // The bracket beside the place comes first and its match second, whichever of the two stands
    // earlier in the text.
    std::optional<TBracketPair> pair;
};

TEST(BracketMatch, FindsTheBracketBesideAPlaceAndItsMatch) {
    const PairCase cases[] = {
        {"the byte at the place first", {"(a)(b)"}, {0, 3}, TBracketPair{{0, 3}, {0, 5}}},
        {"else the byte before it", {"(a) b"}, {0, 3}, TBracketPair{{0, 2}, {0, 0}}},
        {"an unmatched bracket at the place yields to the one before",
         {"()("},
         {0, 2},
         TBracketPair{{0, 1}, {0, 0}}},
        {"backwards over lines with nesting",
         {"[[", "]", "x]"},
         {0, 0},
         TBracketPair{{0, 0}, {2, 1}}},
        {"a Cyrillic letter between is skipped whole",
         {"{\xD0\xBF}"},
         {0, 3},
         TBracketPair{{0, 3}, {0, 0}}},
        {"nothing beside the place", {"a (b)"}, {0, 1}, std::nullopt},
        {"past the line's end", {"()"}, {0, 5}, std::nullopt},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        TLineStore lines;
        for (const std::string& line : c.lines) lines.Add(line);
        EXPECT_EQ(BracketPairAt(lines, c.place), c.pair);
    }
}

// The style of each painted byte of line 0 that is a bracket.
std::vector<std::pair<std::string, bool>> BoldBrackets(TEditArea& area) {
    std::vector<std::pair<std::string, bool>> brackets;
    area.OnPaintRun = [&](const TPaintedRun& run) {
        for (size_t i = 0; i < run.Bytes.size(); ++i)
            if (std::string_view("<>()").find(run.Bytes[i]) != std::string_view::npos)
                brackets.emplace_back(std::string(1, run.Bytes[i]), run.Run.Style.Contains(fsBold));
    };
    // Grabbing the viewport paints it at once, and the hook is called during that paint.
    area.viewport()->grab();
    // The hook refers to the local vector, so it must be removed before the function returns.
    area.OnPaintRun = nullptr;
    return brackets;
}

// Whether the cell of each byte of line 0 has the bracket frame on its top
// left pixel, for each bracket of the line.
std::vector<bool> FramedBrackets(TEditArea& area) {
    const QImage shown = area.viewport()->grab().toImage();
    // Resolved through the area's palette so that it can be compared with a painted pixel.
    const QColor frame = ToQColor(TEditArea::BracketFrameColor, area.palette());
    std::vector<bool> framed;
    const std::string_view line = area.Lines().GetLine(0);
    for (int byte = 0; byte < static_cast<int>(line.size()); ++byte)
        if (std::string_view("<>()").find(line[byte]) != std::string_view::npos)
            framed.push_back(shown.pixelColor(area.PointOf({0, byte})) == frame);
    return framed;
}

TEST(BracketHighlight, TheBracketAndItsMatchAreFramedAndKeepTheirWeight) {
    // Declared before the area and so destroyed after it, since the area refers to the
    // highlighter.
    THTMLHighlighter html(nullptr);
    TKeyArea a({"<b>(x)</b> z"});
    a.area.resize(400, 100);
    a.area.SetHighlighter(&html);
    a.Press("End");  // no bracket beside the caret
    // The weights with no pair highlighted, kept as the standard for the later paints.
    const auto plain = BoldBrackets(a.area);
    ASSERT_EQ(plain.size(), 6u);
    EXPECT_TRUE(plain[0].second) << "the HTML highlighter draws '<' bold";
    EXPECT_EQ(FramedBrackets(a.area), std::vector<bool>(6, false));

    // The brackets of "<b>(x)</b> z" stand at 0, 2, 3, 5, 6 and 9, and Framed lists them in that
    // order. Three steps right of Home is the "(" at 3, whose match at 5 makes the third and
    // fourth entries true. Both rows start with Home, so neither depends on the caret left by the
    // other.
    const struct {
        const char* Keys;
        TBufferCoord Match;
        std::vector<bool> Framed;
    } cases[] = {
        {"Home Right Right Right", {0, 5}, {false, false, true, true, false, false}},
        {"Home", {0, 2}, {true, true, false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Keys);
        a.Press(c.Keys);
        const auto pair = a.area.HighlightedBrackets();
        ASSERT_TRUE(pair);
        EXPECT_EQ(pair->Match, c.Match);
        EXPECT_EQ(BoldBrackets(a.area), plain) << "a highlighted bracket keeps its weight";
        EXPECT_EQ(FramedBrackets(a.area), c.Framed);
    }

    a.area.Options().BracketHighlight = false;
    // Ends at the caret's earlier place beside "<", where a pair would be framed if the option
    // were still on.
    a.Press("Right Left");
    EXPECT_EQ(FramedBrackets(a.area), std::vector<bool>(6, false));
    a.area.SetHighlighter(nullptr);
}

TEST(BracketHighlight, ChangingTheTextOutsideACommandFindsThePairAgain) {
    TKeyArea a({"x"});
    // Goes to the lines directly, with no key pressed, so the pair has to be found in response to
    // the change itself.
    a.area.Lines().SetLine(0, "(x)");
    ASSERT_TRUE(a.area.HighlightedBrackets());
    EXPECT_EQ(a.area.HighlightedBrackets()->Match, (TBufferCoord{0, 2}));
}

TEST(BracketKeys, AShownPairMovesWithItsLines) {
    const TBracketPair pair{{2, 1}, {5, 0}};
    // Changes read as first line, lines removed, lines inserted. Two lines inserted at 0 move both
    // rows by 2; removing two at 3 leaves row 2 alone and takes row 5 to 3.
    EXPECT_EQ(PairAfter(pair, {0, 0, 2}), (TBracketPair{{4, 1}, {7, 0}}));
    EXPECT_EQ(PairAfter(pair, {3, 1, 1}), pair);
    EXPECT_EQ(PairAfter(pair, {3, 2, 0}), (TBracketPair{{2, 1}, {3, 0}}));
    // The row of a removed bracket is the row of what took its place.
    EXPECT_EQ(PairAfter(pair, {5, 1, 0}), (TBracketPair{{2, 1}, {5, 0}}));
    // Rows 1 and 2 go, so the bracket on row 2 gets row 1, the start of the change, and row 5
    // moves up to 3.
    EXPECT_EQ(PairAfter(pair, {1, 2, 0}), (TBracketPair{{1, 1}, {3, 0}}));
    EXPECT_EQ(PairAfter(std::nullopt, {0, 0, 1}), std::nullopt);
}

}  // namespace
