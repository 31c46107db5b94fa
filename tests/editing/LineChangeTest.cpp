/*
 * Checks the counts a store reports with its changes: the line where a change begins, how many
 * lines went and how many came. The first test records the reports of a real store through its
 * callback. The second works on counts alone and asks where an old line lies afterwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "LineChange.h"
#include "LineStore.h"

// Found by argument lookup, so a failing comparison shows the counts.
std::ostream& operator<<(std::ostream& out, const TLineChange& change) {
    return out << "{" << change.Index << ", " << change.Removed << ", " << change.Added << "}";
}

namespace {

// A store whose every change is kept, as the line indexes see it.
struct TCountedStore {
    TCountedStore() {
        // The callback holds this, so the object must stay where it was built: a copy would go on
        // filling the first one's list.
        lines.OnChange = [this](const TTextChange& change) { changes.push_back(change.Lines); };
    }

    TLineStore lines;
    std::vector<TLineChange> changes;
};

struct CountCase {
    const char* name;
    std::function<void(TLineStore&)> change;
    std::vector<TLineChange> changes;
};

TEST(LineChange, EachChangeOfTheStoreTellsItsCountsOfLines) {
    // An empty store still has one line. Clearing four lines therefore reports {0, 4, 1}, and the
    // first Add after it replaces that line, {0, 1, 1}, instead of inserting one.
    const CountCase cases[] = {
        {"the first line takes the place of the empty store's one",
         [](TLineStore& s) { s.Clear(), s.Add("a"); },
         {{0, 4, 1}, {0, 1, 1}}},
        {"an appended line", [](TLineStore& s) { s.Add("e"); }, {{4, 0, 1}}},
        {"a line inserted", [](TLineStore& s) { s.Insert(1, "x"); }, {{1, 0, 1}}},
        {"blank lines inserted", [](TLineStore& s) { s.InsertEmptyLines(2, 3); }, {{2, 0, 3}}},
        {"a line replaced", [](TLineStore& s) { s.SetLine(3, "y"); }, {{3, 1, 1}}},
        {"a line deleted", [](TLineStore& s) { s.Delete(1); }, {{1, 1, 0}}},
        {"a range cut short by the end",
         [](TLineStore& s) { s.DeleteLineRange(2, 9); },
         {{2, 2, 0}}},
        {"every line deleted leaves the empty store's one",
         [](TLineStore& s) { s.DeleteLineRange(0, 4); },
         {{0, 4, 1}}},
        {"cleared", [](TLineStore& s) { s.Clear(); }, {{0, 4, 1}}},
        {"text set anew",
         [](TLineStore& s) { s.SetText("p\nq"); },
         {{0, 4, 1}, {0, 1, 1}, {1, 0, 1}}},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        TCountedStore store;
        for (const char* line : {"a", "b", "c", "d"}) store.lines.Add(line);
        // Filling the store was reported too and is no part of the case.
        store.changes.clear();
        c.change(store.lines);
        EXPECT_EQ(store.changes, c.changes);
    }
}

TEST(LineChange, LinesMoveWithTheChangeAndRemovedOnesGoToWhatTookTheirPlace) {
    const TLineChange twoForThree{2, 3, 2};  // lines 2 to 4 became two lines
    EXPECT_EQ(twoForThree.Moved(1), 1);
    EXPECT_EQ(twoForThree.Moved(3), 3);
    EXPECT_EQ(twoForThree.Moved(4), 3);
    EXPECT_EQ(twoForThree.Moved(5), 4);
    EXPECT_TRUE(twoForThree.IsGone(4));
    EXPECT_FALSE(twoForThree.IsGone(3));
    const TLineChange deleted{2, 2, 0};
    EXPECT_EQ(deleted.Moved(3), 2);
    EXPECT_EQ(deleted.Moved(4), 2);
    EXPECT_TRUE(deleted.IsGone(2));
}

}  // namespace
