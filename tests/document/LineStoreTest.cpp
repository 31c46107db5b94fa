#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Errors.h"
#include "LineStore.h"
#include "StoreFixtures.h"

namespace {

using Lines = std::vector<std::string>;

struct OperationCase {
    const char* name;
    Lines before;
    std::function<void(TLineStore&)> operation;
    Lines after;
    std::string notifications;
};

const OperationCase OperationCases[] = {
    {"Add appends",
     {"a"},
     [](TLineStore& s) { s.Add("b"); },
     {"a", "b"},
     "changing, added 1, changed"},
    {"Insert before a line",
     {"a", "c"},
     [](TLineStore& s) { s.Insert(1, "b"); },
     {"a", "b", "c"},
     "changing, inserted 1, changed"},
    {"Insert at Count appends",
     {"a"},
     [](TLineStore& s) { s.Insert(1, "b"); },
     {"a", "b"},
     "changing, inserted 1, changed"},
    {"Delete",
     {"a", "b", "c"},
     [](TLineStore& s) { s.Delete(1); },
     {"a", "c"},
     "changing, deleted 1, changed"},
    {"SetLine replaces",
     {"a", "b"},
     [](TLineStore& s) { s.SetLine(1, "x"); },
     {"a", "x"},
     "changing, replaced 1, changed"},
    {"SetLine 0 on an empty store adds",
     {},
     [](TLineStore& s) { s.SetLine(0, "x"); },
     {"x"},
     "changing, added 0, changed"},
    {"Clear", {"a", "b"}, [](TLineStore& s) { s.Clear(); }, {}, "changing, cleared, changed"},
    {"Clear on an empty store is silent", {}, [](TLineStore& s) { s.Clear(); }, {}, ""},
    {"Exchange",
     {"a", "b", "c"},
     [](TLineStore& s) { s.Exchange(0, 2); },
     {"c", "b", "a"},
     "changing, changed"},
    {"InsertEmptyLines",
     {"a", "b"},
     [](TLineStore& s) { s.InsertEmptyLines(1, 2); },
     {"a", "", "", "b"},
     "changing, added 1, changed"},
    {"InsertLines in the middle, one notice for all",
     {"a", "b"},
     [](TLineStore& s) { s.InsertLines(1, "x\r\n\ny"); },
     {"a", "x\r", "", "y", "b"},
     "changing, added 1, changed"},
    {"InsertLines of a text ending in a break ends with an empty line",
     {"a"},
     [](TLineStore& s) { s.InsertLines(1, "x\n"); },
     {"a", "x", ""},
     "changing, added 1, changed"},
    {"InsertLines of an empty text is one empty line",
     {"a"},
     [](TLineStore& s) { s.InsertLines(0, ""); },
     {"", "a"},
     "changing, added 0, changed"},
    {"InsertLines into an empty store",
     {},
     [](TLineStore& s) { s.InsertLines(0, "p\nq"); },
     {"p", "q"},
     "changing, added 0, changed"},
    {"InsertEmptyLines of none", {"a"}, [](TLineStore& s) { s.InsertEmptyLines(0, 0); }, {"a"}, ""},
    {"DeleteLineRange with lines after",
     {"a", "b", "c", "d"},
     [](TLineStore& s) { s.DeleteLineRange(1, 2); },
     {"a", "d"},
     "changing, changed, deleted 1"},
    {"DeleteLineRange to the end is not bracketed",
     {"a", "b", "c"},
     [](TLineStore& s) { s.DeleteLineRange(1, 5); },
     {"a"},
     "deleted 1"},
    {"DeleteLineRange of none", {"a"}, [](TLineStore& s) { s.DeleteLineRange(7, 0); }, {"a"}, ""},
    {"SetText",
     {"old"},
     [](TLineStore& s) { s.SetText("x\ny"); },
     {"x", "y"},
     "changing, cleared, added 0, added 1, changed"},
    {"SetText on an empty store",
     {},
     [](TLineStore& s) { s.SetText("x"); },
     {"x"},
     "changing, added 0, changed"},
    {"SetLineObject",
     {"a"},
     [](TLineStore& s) { s.SetLineObject(0, &s); },
     {"a"},
     "changing, changed"},
    {"SetLineRange notifies nobody", {"a"}, [](TLineStore& s) { s.SetLineRange(0, 5); }, {"a"}, ""},
    {"nested operations send one pair",
     {"a"},
     [](TLineStore& s) {
         s.BeginUpdate();
         s.Add("b");
         s.BeginUpdate();
         s.Delete(0);
         s.EndUpdate();
         s.SetLine(0, "c");
         s.EndUpdate();
     },
     {"c"},
     "changing, added 1, deleted 0, replaced 0, changed"},
    {"EndUpdate at depth 0 still reports the end",
     {"a"},
     [](TLineStore& s) { s.EndUpdate(); },
     {"a"},
     "changed"},
};

TEST(LineStoreOperations, ChangeLinesAndNotifyInOrder) {
    for (const OperationCase& c : OperationCases) {
        SCOPED_TRACE(c.name);
        TLineStore store;
        Fill(store, c.before);
        TNotificationRecorder recorder(store);
        c.operation(store);
        EXPECT_EQ(LinesOf(store), c.after);
        EXPECT_EQ(recorder.Take(), c.notifications);
    }
}

TEST(LineStoreOperations, AddLinesCopiesTextAndObjectAndNotifiesOnce) {
    TLineStore source;
    Fill(source, {"x", "y"});
    int tag = 0;
    source.SetLineObject(1, &tag);
    TLineStore store;
    Fill(store, {"a"});
    TNotificationRecorder recorder(store);

    store.AddLines(source);
    EXPECT_EQ(LinesOf(store), (Lines{"a", "x", "y"}));
    EXPECT_EQ(store.GetLineObject(2), &tag);
    EXPECT_EQ(store.LineRange(1), NullRange);
    EXPECT_EQ(recorder.Take(), "changing, added 1, changed");

    TLineStore empty;
    store.AddLines(empty);
    EXPECT_EQ(recorder.Take(), "");
    store.AddLines(store);
    EXPECT_EQ(LinesOf(store), (Lines{"a", "x", "y", "a", "x", "y"}));
}

struct BadIndexCase {
    const char* name;
    std::function<void(TLineStore&)> operation;
    int index;
};

const BadIndexCase BadIndexCases[] = {
    {"Delete at Count", [](TLineStore& s) { s.Delete(2); }, 2},
    {"Delete below 0", [](TLineStore& s) { s.Delete(-1); }, -1},
    {"Insert beyond Count", [](TLineStore& s) { s.Insert(3, "x"); }, 3},
    {"Insert below 0", [](TLineStore& s) { s.Insert(-1, "x"); }, -1},
    {"InsertLines beyond Count", [](TLineStore& s) { s.InsertLines(3, "x\ny"); }, 3},
    {"InsertLines below 0", [](TLineStore& s) { s.InsertLines(-1, "x"); }, -1},
    {"SetLine at Count", [](TLineStore& s) { s.SetLine(2, "x"); }, 2},
    {"SetLineObject at Count", [](TLineStore& s) { s.SetLineObject(2, &s); }, 2},
    {"SetLineRange at Count", [](TLineStore& s) { s.SetLineRange(2, 1); }, 2},
    {"DeleteLineRange at Count", [](TLineStore& s) { s.DeleteLineRange(2, 1); }, 2},
    {"Exchange, first bad", [](TLineStore& s) { s.Exchange(5, 7); }, 5},
    {"Exchange, second bad", [](TLineStore& s) { s.Exchange(0, 7); }, 7},
};

TEST(LineStoreErrors, BadIndexRaisesAndChangesNothing) {
    for (const BadIndexCase& c : BadIndexCases) {
        SCOPED_TRACE(c.name);
        TLineStore store;
        Fill(store, {"a", "b"});
        TNotificationRecorder recorder(store);
        try {
            c.operation(store);
            ADD_FAILURE() << "no error raised";
        } catch (const ELineStore& e) {
            EXPECT_EQ(std::string(e.what()), "Invalid stringlist index " + std::to_string(c.index));
        }
        EXPECT_EQ(LinesOf(store), (Lines{"a", "b"}));
        EXPECT_EQ(recorder.Take(), "");
    }
}

TEST(LineStoreErrors, BracketClosesWhenANotificationFails) {
    TLineStore store;
    TNotificationRecorder recorder(store);
    store.OnLineAdded = [](int) { throw EError("refused"); };
    EXPECT_THROW(store.Add("a"), EError);
    EXPECT_EQ(recorder.Take(), "changing, changed");
    EXPECT_EQ(store.Count(), 1);
}

TEST(LineStoreReaders, NeverFailOutsideTheStore) {
    TLineStore store;
    Fill(store, {"a"});
    for (int index : {-1, 1, 100}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(store.GetLine(index), "");
        EXPECT_EQ(*store.GetLine(index).data(), '\0');
        EXPECT_EQ(store.GetLineObject(index), nullptr);
        EXPECT_EQ(store.LineRange(index), 0);
        EXPECT_FALSE(store.Collapsed(index));
        EXPECT_EQ(store.FoldState(index), 0);
        store.SetFoldState(index, FoldOpens);
        store.SetEndFoldDepth(index, 3);
    }
}

TEST(LineStoreReaders, LineDataIsNulTerminatedAndKeepsInnerNuls) {
    TLineStore store;
    const std::string withNul("a\0b", 3);
    store.Add(withNul);
    store.SetText(std::string("x\0y\nz", 5));
    store.Insert(0, withNul);
    EXPECT_EQ(store.GetLine(0), withNul);
    EXPECT_EQ(store.GetLine(1), std::string("x\0y", 3));
    for (int i = 0; i < store.Count(); ++i) {
        std::string_view line = store.GetLine(i);
        EXPECT_EQ(line.data()[line.size()], '\0');
    }
}

TEST(LineStoreRanges, FreshBlankAndReplacedLines) {
    TLineStore store;
    Fill(store, {"a", "b"});
    EXPECT_EQ(store.LineRange(0), NullRange);
    store.SetLineRange(1, 7);
    store.SetLine(1, "changed");
    EXPECT_EQ(store.LineRange(1), 7) << "a replaced line keeps its range";
    store.InsertEmptyLines(1, 1);
    EXPECT_EQ(store.LineRange(1), 0) << "a blank line starts at range 0";
    EXPECT_EQ(store.LineRange(2), 7);
    store.SetLineRange(0, 5);
    store.InsertLines(1, "p\nq");
    EXPECT_EQ(store.LineRange(1), NullRange) << "inserted lines wait for the scan";
    EXPECT_EQ(store.LineRange(2), NullRange);
    EXPECT_EQ(store.LineRange(0), 5) << "the records around them keep theirs";
    EXPECT_EQ(store.LineRange(3), 0);
    EXPECT_EQ(store.LineWidth(2), 1) << "and their widths are measured";
    store.ResetAllRanges(3);
    for (int i = 0; i < store.Count(); ++i) EXPECT_EQ(store.LineRange(i), 3);
}

TEST(LineStoreRanges, ExchangeSwapsWholeRecords) {
    TLineStore store;
    Fill(store, {"a", "b"});
    store.SetLineRange(0, 11);
    store.SetFoldState(0, FoldCloses);
    store.SetLowestFoldDepth(0, 2);
    store.SetCollapsed(0, true);
    store.Exchange(0, 1);
    EXPECT_EQ(store.GetLine(1), "a");
    EXPECT_EQ(store.LineRange(1), 11);
    EXPECT_EQ(store.FoldState(1), FoldCloses);
    EXPECT_EQ(store.LowestFoldDepth(1), 2);
    EXPECT_TRUE(store.Collapsed(1));
    EXPECT_EQ(store.LineRange(0), NullRange);
    EXPECT_FALSE(store.Collapsed(0));
}

TEST(LineStoreCapacity, GrowsByTheStatedSteps) {
    TLineStore store;
    std::vector<int> capacities;
    for (int i = 0; i < 200; ++i) {
        store.Add("x");
        if (capacities.empty() || capacities.back() != store.Capacity())
            capacities.push_back(store.Capacity());
    }
    EXPECT_EQ(capacities, (std::vector<int>{16, 32, 48, 64, 80, 100, 125, 156, 195, 243}));

    TLineStore bulk;
    TLineStore source;
    Fill(source, Lines(17, "y"));
    bulk.AddLines(source);
    EXPECT_EQ(bulk.Capacity(), 32);
    bulk.InsertEmptyLines(0, 20);
    EXPECT_EQ(bulk.Capacity(), 37);
    bulk.Clear();
    EXPECT_EQ(bulk.Capacity(), 0);
}

TEST(LineStoreWidths, ExpandTabsAndFindTheWidest) {
    TLineStore store;
    Fill(store, {"ab\tc", "", "\t\t", "1234567"});
    EXPECT_EQ(store.LineWidth(0), 9);
    EXPECT_EQ(store.LineWidth(2), 16);
    EXPECT_EQ(store.WidestLineWidth(), 16);
    store.SetTabWidth(1);
    EXPECT_EQ(store.LineWidth(0), 4);
    EXPECT_EQ(store.WidestLineWidth(), 7);
    store.SetTabWidth(4);
    EXPECT_EQ(store.LineWidth(0), 5);
    store.SetLine(3, "x");
    EXPECT_EQ(store.WidestLineWidth(), 8);
    store.Delete(2);
    EXPECT_EQ(store.WidestLineWidth(), 5);
}

TEST(LineStoreWidths, EmptyLinesOnlyHaveNoWidestLine) {
    TLineStore store;
    EXPECT_EQ(store.WidestLineWidth(), 0);
    Fill(store, {"", ""});
    EXPECT_EQ(store.WidestLineWidth(), 0);
}

struct SplitCase {
    const char* name;
    std::string text;
    Lines lines;
};

const SplitCase SplitCases[] = {
    {"empty text, no lines", "", {}},
    {"final LF adds nothing", "a\nb\n", {"a", "b"}},
    {"CR LF is one break", "a\r\nb", {"a", "b"}},
    {"LF CR is one break", "a\n\rb", {"a", "b"}},
    {"CR CR is two", "a\r\rb", {"a", "", "b"}},
    {"LF LF is two", "a\n\nb", {"a", "", "b"}},
    {"a lone line end", "\n", {""}},
};

TEST(LineStoreSetText, SplitsOnEveryLineEndStyle) {
    for (const SplitCase& c : SplitCases) {
        SCOPED_TRACE(c.name);
        TLineStore store;
        store.SetText(c.text);
        EXPECT_EQ(LinesOf(store), c.lines);
        EXPECT_TRUE(store.CrLfLineEnds()) << "SetText leaves the line-end style alone";
    }
}

TEST(LineStoreLifetime, DestructionNotifiesNobody) {
    bool notified = false;
    {
        TLineStore store;
        Fill(store, {"a", "b"});
        store.OnChanging = [&](TLineStore&) { notified = true; };
        store.OnChanged = [&](TLineStore&) { notified = true; };
        store.OnLinesCleared = [&](TLineStore&) { notified = true; };
        store.OnLineDeleted = [&](int) { notified = true; };
    }
    EXPECT_FALSE(notified);
}

TEST(LineStoreLifetime, ManyBulkLinesSurviveEditsAndDeletes) {
    // Texts loaded in bulk share memory; deleting and replacing lines in any
    // order must free each text exactly once (the sanitizer build checks).
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "line " + std::to_string(i) + "\n";
    TLineStore store;
    store.SetText(text);
    ASSERT_EQ(store.Count(), 100000);
    store.DeleteLineRange(10, 50000);
    for (int i = 0; i < store.Count(); i += 3) store.SetLine(i, "edited");
    store.Delete(1);
    EXPECT_EQ(store.GetLine(1), "line 2");
    EXPECT_EQ(store.GetLine(9), "line 50010");
    EXPECT_EQ(store.GetLine(0), "edited");
}

}  // namespace
