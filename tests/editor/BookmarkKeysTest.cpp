/*
 * Checks numbered bookmarks both through their keys and directly on TBookmarks. Ctrl+Shift with a
 * digit sets or clears a bookmark at the caret, and Ctrl with the digit returns to its line and
 * column. The key cases edit the text between the two, so the final caret shows where the bookmark
 * went. The last test feeds line changes straight to the marks and compares the resulting line
 * numbers.
 */
#include <gtest/gtest.h>

#include "Bookmarks.h"
#include "KeyScript.h"

namespace {

const std::vector<std::string> Text = {"a", "bb", "ccc", "dd"};

TEST(BookmarkKeys, SetToggleGoAndFollowTheirLines) {
    RunKeyCases({
        // clang-format off
        {"Ctrl+Shift+3 then Ctrl+3 from elsewhere returns to the line",
         Text, {{1, 1}}, "Ctrl+Shift+# Ctrl+End Ctrl+3",
         Text, {{1, 1}}},
        {"Ctrl+Shift+3 again on its line clears it",
         Text, {{1, 1}}, "Ctrl+Shift+3 Ctrl+Shift+3 Ctrl+End Ctrl+3",
         Text, {{3, 2}}},
        {"setting it on another line moves it",
         Text, {{1, 1}}, "Ctrl+Shift+3 Down Ctrl+Shift+3 Ctrl+Home Ctrl+3",
         Text, {{2, 1}}},
        {"each number is a bookmark of its own",
         Text, {{0, 1}}, "Ctrl+Shift+0 Ctrl+End Ctrl+Shift+9 Ctrl+0",
         Text, {{0, 1}}},
        {"an unset bookmark leaves the caret",
         Text, {{2, 1}}, "Ctrl+5",
         Text, {{2, 1}}},
        {"it moves down with its line when a line is inserted above",
         Text, {{2, 1}}, "Ctrl+Shift+5 Ctrl+Home Return Ctrl+End Ctrl+5",
         {"", "a", "bb", "ccc", "dd"}, {{3, 1}}, 1},
        {"it moves up with its line when a line above is deleted",
         Text, {{2, 1}}, "Ctrl+Shift+7 Ctrl+Home Ctrl+Y Ctrl+End Ctrl+7",
         {"bb", "ccc", "dd"}, {{1, 1}}, 1},
        {"it vanishes with its line",
         Text, {{1, 0}}, "Ctrl+Shift+4 Ctrl+Y Ctrl+Home Ctrl+4",
         {"a", "ccc", "dd"}, {{0, 0}}, 1},
        {"it stays when its line is broken after its start",
         Text, {{1, 1}}, "Ctrl+Shift+1 Return Ctrl+End Ctrl+1",
         {"a", "b", "b", "ccc", "dd"}, {{1, 1}}, 1},
        {"it goes along with its text when its line is broken at its start",
         Text, {{1, 0}}, "Ctrl+Shift+1 Return Ctrl+Home Ctrl+1",
         {"a", "", "bb", "ccc", "dd"}, {{2, 0}}, 1},
        {"a pasted block of lines above moves it down",
         Text, {{3, 0}}, "Ctrl+Shift+2 Ctrl+Home Shift+Down Shift+Down Ctrl+C "
                         "Ctrl+Home Ctrl+V Ctrl+2",
         {"a", "bb", "a", "bb", "ccc", "dd"}, {{5, 0}}, 1},
        // clang-format on
    });
}

TEST(BookmarkKeys, DoNothingWhenTheirKeysAreDisabled) {
    TKeyArea a(Text);
    a.area.BookMarkOptions().EnableKeys = false;
    a.Press("Down Ctrl+Shift+3 Ctrl+End Ctrl+3");
    // Ctrl+End left the caret at the end of "dd" and Ctrl+3 did not move it; the next check shows
    // that Ctrl+Shift+3 set nothing either.
    EXPECT_EQ(a.Selection().Caret, (TBufferCoord{3, 2}));
    EXPECT_FALSE(a.area.Bookmarks().Place(3));
}

TEST(BookmarkKeys, ClearingTheDocumentForgetsThem) {
    TKeyArea a(Text);
    a.Press("Ctrl+Shift+2");
    a.area.Lines().Clear();
    // The new text has lines again, so a bookmark that had merely kept its line number would still
    // be found.
    a.area.Lines().SetText("x\ny");
    EXPECT_FALSE(a.area.Bookmarks().Place(2));
}

struct MarkCase {
    const char* name;
    // First line, number of lines removed there, number of lines put in their place.
    TLineChange change;
    std::vector<int> lines;  // of the marks on lines 2, 4 and 8; -1 for gone
};

TEST(Bookmarks, FollowEveryChangeOfTheLines) {
    const MarkCase cases[] = {
        {"three lines inserted before line 4", {4, 0, 3}, {2, 7, 11}},
        {"a line inserted before a marked line moves it", {2, 0, 1}, {3, 5, 9}},
        {"lines appended move nothing", {10, 0, 2}, {2, 4, 8}},
        {"one line deleted at a marked line takes its mark", {4, 1, 0}, {2, -1, 7}},
        {"two lines deleted above a mark", {0, 2, 0}, {0, 2, 6}},
        {"a replaced line keeps its mark", {4, 1, 1}, {2, 4, 8}},
        {"three lines become one: the first keeps its mark", {2, 3, 1}, {2, -1, 6}},
        {"the first line replaced by five", {0, 1, 5}, {6, 8, 12}},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.name);
        TBookmarks marks;
        marks.Toggle(0, {2, 1});
        marks.Toggle(5, {4, 0});
        marks.Toggle(9, {8, 3});
        marks.LinesChanged(c.change);
        std::vector<int> lines;
        for (int number : {0, 5, 9})
            lines.push_back(marks.Place(number) ? marks.Place(number)->Line : -1);
        EXPECT_EQ(lines, c.lines);
    }
}

}  // namespace
