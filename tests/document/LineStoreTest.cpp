/*
 * Runs TLineStore through tables of cases and some longer scenarios. The table of operations fills
 * a fresh store, attaches a recorder that writes the notifications down as one string, runs the
 * operation and compares lines and string; calls that must fail have to leave both untouched. The
 * EditLine tests repeat each edit on a std::string as a model and look at the neighbouring lines
 * too, because a line's memory is held differently depending on how it got into the store. Later
 * tests use huge texts and a lowered memory limit to reach the failure paths, then check
 * destruction and bulk loading.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "Errors.h"
#include "LineStore.h"
#include "LineText.h"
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

// The numbers in the notices are line indexes at the time of the notice. InsertLines and Rearrange
// send one "added" with the first index for all their lines, while SetText sends one for each
// line. DeleteLineRange sends its notice after the closing "changed", or with no bracket at all
// when the range reaches the last line.
const OperationCase OperationCases[] = {
    {"Rearrange keeps, moves, drops and adds lines",
     {"a", "b", "c"},
     [](TLineStore& s) {
         s.Rearrange({{2, {}}, {-1, "x"}, {0, {}}});
     },
     {"c", "x", "a"},
     "changing, cleared, added 0, changed"},
    {"Rearrange to nothing",
     {"a"},
     [](TLineStore& s) { s.Rearrange({}); },
     {},
     "changing, cleared, changed"},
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
        // Attached after Fill, so the notices of the filling are not in the string.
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
    // Here the source grows while it is being read. A loop running to the source's current count
    // would not end; the three lines have to be doubled once, to six.
    store.AddLines(store);
    EXPECT_EQ(LinesOf(store), (Lines{"a", "x", "y", "a", "x", "y"}));
}

struct BadIndexCase {
    const char* name;
    std::function<void(TLineStore&)> operation;
    std::string message;
};

const BadIndexCase BadIndexCases[] = {
    {"Delete at Count", [](TLineStore& s) { s.Delete(2); }, "Invalid stringlist index 2"},
    {"Delete below 0", [](TLineStore& s) { s.Delete(-1); }, "Invalid stringlist index -1"},
    {"Insert beyond Count", [](TLineStore& s) { s.Insert(3, "x"); }, "Invalid stringlist index 3"},
    {"Insert below 0", [](TLineStore& s) { s.Insert(-1, "x"); }, "Invalid stringlist index -1"},
    {"InsertLines beyond Count", [](TLineStore& s) { s.InsertLines(3, "x\ny"); },
     "Invalid stringlist index 3"},
    {"InsertLines below 0", [](TLineStore& s) { s.InsertLines(-1, "x"); },
     "Invalid stringlist index -1"},
    {"SetLine at Count", [](TLineStore& s) { s.SetLine(2, "x"); }, "Invalid stringlist index 2"},
    {"SetLineObject at Count", [](TLineStore& s) { s.SetLineObject(2, &s); },
     "Invalid stringlist index 2"},
    {"SetLineRange at Count", [](TLineStore& s) { s.SetLineRange(2, 1); },
     "Invalid stringlist index 2"},
    {"DeleteLineRange at Count", [](TLineStore& s) { s.DeleteLineRange(2, 1); },
     "Invalid stringlist index 2"},
    {"Exchange, first bad", [](TLineStore& s) { s.Exchange(5, 7); }, "Invalid stringlist index 5"},
    {"Exchange, second bad", [](TLineStore& s) { s.Exchange(0, 7); }, "Invalid stringlist index 7"},
    {"EditLine below 0", [](TLineStore& s) { s.EditLine(-1, 0, 0, "x"); },
     "Invalid stringlist index -1"},
    {"EditLine at Count", [](TLineStore& s) { s.EditLine(2, 0, 0, "x"); },
     "Invalid stringlist index 2"},
    {"EditLine at a byte below 0", [](TLineStore& s) { s.EditLine(1, -1, 0, "x"); },
     "Invalid line edit at byte -1 of line 1"},
    {"EditLine past the line's end", [](TLineStore& s) { s.EditLine(1, 2, 0, "x"); },
     "Invalid line edit at byte 2 of line 1"},
    {"EditLine removing below 0", [](TLineStore& s) { s.EditLine(1, 0, -1, "x"); },
     "Invalid line edit at byte 0 of line 1"},
    {"EditLine removing past the line's end", [](TLineStore& s) { s.EditLine(1, 1, 1, "x"); },
     "Invalid line edit at byte 1 of line 1"},
    {"Rearrange naming a line twice",
     [](TLineStore& s) {
         // The bad entry is the second one here and in the next case, so a Rearrange that moved
         // lines while still checking the entries would have lost some by then.
         s.Rearrange({{1, {}}, {1, {}}});
     },
     "Line 1 placed twice"},
    {"Rearrange naming a line past Count",
     [](TLineStore& s) {
         s.Rearrange({{-1, "x"}, {2, {}}});
     },
     "Invalid stringlist index 2"},
};

TEST(LineStoreErrors, BadIndexOrByteRaisesAndChangesNothing) {
    for (const BadIndexCase& c : BadIndexCases) {
        SCOPED_TRACE(c.name);
        TLineStore store;
        Fill(store, {"a", "b"});
        TNotificationRecorder recorder(store);
        try {
            c.operation(store);
            ADD_FAILURE() << "no error raised";
        } catch (const ELineStore& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_EQ(LinesOf(store), (Lines{"a", "b"}));
        // An empty string means that not even "changing" went out, so the check has to come before
        // the bracket is opened.
        EXPECT_EQ(recorder.Take(), "");
    }
}

TEST(LineStoreErrors, BracketClosesWhenANotificationFails) {
    TLineStore store;
    TNotificationRecorder recorder(store);
    // Takes the place of the recorder's own handler, which is why the string below has no "added
    // 0". The recorder has to be attached first for this.
    store.OnChange = [](const TTextChange&) { throw EError("refused"); };
    EXPECT_THROW(store.Add("a"), EError);
    EXPECT_EQ(recorder.Take(), "changing, changed");
    // The line is already in the store when the notice goes out, and the error does not take it
    // back.
    EXPECT_EQ(store.Count(), 1);
}

TEST(LineStoreReaders, NeverFailOutsideTheStore) {
    TLineStore store;
    Fill(store, {"a"});
    for (int index : {-1, 1, 100}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(store.GetLine(index), "");
        // The view of a missing line still points to a NUL and not to null, so callers can pass
        // data() on as a C string.
        EXPECT_EQ(*store.GetLine(index).data(), '\0');
        EXPECT_EQ(store.GetLineObject(index), nullptr);
        EXPECT_EQ(store.LineRange(index), 0);
        EXPECT_FALSE(store.Collapsed(index));
        EXPECT_EQ(store.FoldState(index), 0);
        // The fold setters ignore such an index, unlike SetLineRange, which raises.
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
        // Looks one byte past the view, which is allowed only because the store keeps a NUL there.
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
    // The store is now a, p, q, the blank line and "changed", so the blank line moves from index 1
    // to 3 and takes its range of 0 along.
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
    // Up to 64 the capacity grows by 16, above that by a quarter rounded down: 80 + 20 = 100, 125
    // + 31 = 156, 195 + 48 = 243. Since 64 / 4 is 16, the two rules agree on the step to 80.
    EXPECT_EQ(capacities, (std::vector<int>{16, 32, 48, 64, 80, 100, 125, 156, 195, 243}));

    TLineStore bulk;
    TLineStore source;
    Fill(source, Lines(17, "y"));
    bulk.AddLines(source);
    EXPECT_EQ(bulk.Capacity(), 32);
    bulk.InsertEmptyLines(0, 20);
    // Blank lines get exactly the room they need, 17 + 20 = 37, with nothing to spare.
    EXPECT_EQ(bulk.Capacity(), 37);
    bulk.Clear();
    EXPECT_EQ(bulk.Capacity(), 0);
}

TEST(LineStoreWidths, ExpandTabsAndFindTheWidest) {
    TLineStore store;
    Fill(store, {"ab\tc", "", "\t\t", "1234567"});
    // A tab runs to the next multiple of the tab width, 8 at first: ab takes 2 columns, the tab
    // goes to 8 and c makes 9. With a tab width of 4 the same line ends at 5.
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
    // The line just deleted was the widest, at 8, so the next one has to be found: ab, tab and c,
    // at 5.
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

// Two different line-end bytes in a row make one break, two equal ones make two. This differs from
// InsertLines, which splits at LF only, leaving a CR in the text, and which adds an empty line
// after a final break.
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

struct ByteEdit {
    int at;
    int removeCount;
    std::string bytes;
};

// Where a line's text lives before its first edit.
enum class LineOrigin {
    OwnBlock,  // Add: a block of its own, no room to spare
    Chunk,     // SetText: a shared chunk with its neighbours
    NoBlock,   // an empty line
};

struct EditCase {
    const char* name;
    LineOrigin origin;
    std::string line;
    std::vector<ByteEdit> edits;
    std::string result;
};

// Each key lands right after the one before it: Typed(2, 300, "c") makes insertions at bytes 2, 3
// and so on up to 301.
std::vector<ByteEdit> Typed(int from, int count, const std::string& key) {
    std::vector<ByteEdit> edits;
    for (int i = 0; i < count; ++i) edits.push_back({from + i * int(key.size()), 0, key});
    return edits;
}

const int MiB = 1 << 20;

// The lengths 0x7FFF and 0x8000 stand on both sides of the limit for chunk texts, so one line
// leaves its chunk by growing and the other starts outside and shrinks. In the 1 MiB case "tail"
// goes to the end and "mid" pushes it on by three bytes, so it is removed at MiB + 3; then the
// first half goes, and last the half after "mid".
const EditCase EditCases[] = {
    {"insert at the start", LineOrigin::OwnBlock, "world", {{0, 0, "hello "}}, "hello world"},
    {"insert in the middle", LineOrigin::OwnBlock, "held", {{2, 0, "llo wor"}}, "hello world"},
    {"insert at the end", LineOrigin::OwnBlock, "hello", {{5, 0, " world"}}, "hello world"},
    {"replace in the middle", LineOrigin::OwnBlock, "hello world", {{4, 3, "_"}}, "hell_orld"},
    {"backspace twice", LineOrigin::OwnBlock, "abc", {{2, 1, ""}, {1, 1, ""}}, "a"},
    {"delete to empty", LineOrigin::OwnBlock, "abc", {{0, 3, ""}}, ""},
    {"type into an empty line", LineOrigin::NoBlock, "", {{0, 0, "x"}, {1, 0, "y"}}, "xy"},
    {"nothing into an empty line", LineOrigin::NoBlock, "", {{0, 0, ""}}, ""},
    {"chunk text, insert", LineOrigin::Chunk, "chunked", {{7, 0, "!"}}, "chunked!"},
    {"chunk text, delete to empty and type",
     LineOrigin::Chunk,
     "abc",
     {{0, 3, ""}, {0, 0, "z"}},
     "z"},
    {"growth past capacity, typing at the end", LineOrigin::OwnBlock, "ab", Typed(2, 300, "c"),
     "ab" + std::string(300, 'c')},
    {"growth past capacity, typing at the start of a chunk text", LineOrigin::Chunk, "x",
     std::vector<ByteEdit>(100, ByteEdit{0, 0, "y"}), std::string(100, 'y') + "x"},
    {"the longest chunk text grows out of its chunk",
     LineOrigin::Chunk,
     std::string(0x7FFF, 'c'),
     {{0x7FFF, 0, "d"}, {0, 1, ""}},
     std::string(0x7FFE, 'c') + "d"},
    {"a line too long for a chunk, shrunk to one",
     LineOrigin::Chunk,
     std::string(0x8000, 'c'),
     {{1, 0x7FFF, ""}},
     "c"},
    {"1 MiB line, edits at the end and in the middle, then shrunk to a word",
     LineOrigin::OwnBlock,
     std::string(MiB, 'a'),
     {{MiB, 0, "tail"}, {MiB / 2, 0, "mid"}, {MiB + 3, 4, ""}, {0, MiB / 2, ""}, {3, MiB / 2, ""}},
     "mid"},
};

// The line's neighbours in the store, which an edit that wrote past its
// own bytes (into a shared chunk, say) would change.
const Lines Neighbours = {"before", "after"};

// The line is at index 1 whatever its origin. For Chunk the three texts are joined with LF, so the
// line itself must hold no line end.
void MakeLine(TLineStore& store, LineOrigin origin, const std::string& line) {
    if (origin == LineOrigin::Chunk)
        store.SetText(Neighbours[0] + "\n" + line + "\n" + Neighbours[1]);
    else
        Fill(store, {Neighbours[0], line, Neighbours[1]});
}

TEST(LineStoreEditLine, ChangesTheBytesOfEveryKindOfLine) {
    for (const EditCase& c : EditCases) {
        SCOPED_TRACE(c.name);
        TLineStore store;
        MakeLine(store, c.origin, c.line);
        std::string model = c.line;
        for (const ByteEdit& edit : c.edits) {
            store.EditLine(1, edit.at, edit.removeCount, edit.bytes);
            model.replace(edit.at, edit.removeCount, edit.bytes);
            const std::string_view line = store.GetLine(1);
            ASSERT_EQ(line, model) << "after an edit at " << edit.at;
            ASSERT_EQ(line.data()[line.size()], '\0');
        }
        EXPECT_EQ(store.GetLine(1), c.result);
        EXPECT_EQ(store.GetLine(0), Neighbours[0]);
        EXPECT_EQ(store.GetLine(2), Neighbours[1]);
    }
}

TEST(LineStoreEditLine, SmallEditsOfALongLineStayInItsBlock) {
    TLineStore store;
    Fill(store, {std::string(MiB, 'a')});
    int moves = 0;
    const char* data = store.GetLine(0).data();
    auto countMove = [&] {
        if (store.GetLine(0).data() != data) ++moves;
        data = store.GetLine(0).data();
    };
    // Each round adds one byte for good at the end and one for a moment in the middle, so the end
    // is at MiB + i. A block that grew just by what is needed would have to be replaced again and
    // again, so the first growth must leave room to spare and a deletion must not give it back.
    for (int i = 0; i < 1000; ++i) {
        store.EditLine(0, MiB + i, 0, "b");
        countMove();
        store.EditLine(0, MiB / 2, 0, "c");
        countMove();
        store.EditLine(0, MiB / 2, 1, "");
        countMove();
    }
    EXPECT_LE(moves, 1) << "only the first insertion into a full block may move it";
    EXPECT_EQ(store.GetLine(0), std::string(MiB, 'a') + std::string(1000, 'b'));
}

TEST(LineStoreEditLine, BytesMayComeFromTheLineItself) {
    for (LineOrigin origin : {LineOrigin::OwnBlock, LineOrigin::Chunk}) {
        SCOPED_TRACE(static_cast<int>(origin));
        TLineStore store;
        MakeLine(store, origin, "abc");
        std::string model = "abc";
        for (int i = 0; i < 12; ++i) {
            // Each doubling outgrows the block the inserted bytes come from.
            store.EditLine(1, static_cast<int>(model.size()), 0, store.GetLine(1));
            model += model;
            // The inserted bytes stand right behind the one they replace, so an edit that shifts
            // the line before copying them would insert the wrong ones: in the first round abcabc
            // must become bcbcabc. Each round takes the length from n to 2n + 1.
            store.EditLine(1, 0, 1, store.GetLine(1).substr(1, 2));
            model.replace(0, 1, model.substr(1, 2));
        }
        EXPECT_EQ(store.GetLine(1), model);
    }
}

TEST(LineStoreEditLine, SendsWhereInTheLineTheBytesChanged) {
    TLineStore store;
    Fill(store, {"a", "hello"});
    store.SetLineRange(1, 5);
    const int width = store.LineWidth(1);
    TNotificationRecorder recorder(store);

    // The line becomes h, a tab, Y! and lo. The tab goes to column 8, so the width is 12 where it
    // was 5.
    store.EditLine(1, 1, 2, "\tY!");
    EXPECT_EQ(recorder.Take(), "changing, edited 1 at 1 -2 +3, changed");
    EXPECT_EQ(store.LineWidth(1), width + 7) << "the width is taken again, with the tab";
    EXPECT_EQ(store.LineRange(1), 5) << "an edited line keeps its range";

    store.BeginUpdate();
    store.EditLine(0, 1, 0, "b");
    // An edit that changes nothing still sends its notice.
    store.EditLine(0, 0, 0, "");
    store.EndUpdate();
    EXPECT_EQ(recorder.Take(), "changing, edited 0 at 1 -0 +1, edited 0 at 0 -0 +0, changed");
}

// Bytes that cost no memory: untouched pages of a read-only mapping read as
// zeros and are never backed.
class TReservedBytes {
  public:
    // A refused mapping is not reported here; the tests compare View().data() with MAP_FAILED
    // before they use the bytes.
    explicit TReservedBytes(std::size_t size) : fSize(size) {
        fData =
            ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    }
    ~TReservedBytes() { ::munmap(fData, fSize); }
    std::string_view View() const { return {static_cast<const char*>(fData), fSize}; }

  private:
    void* fData;
    std::size_t fSize;
};

TEST(LineStoreEditLine, ALineLongerThanTheLimitIsRefused) {
    TReservedBytes huge(TLineText::MaxLength);
    ASSERT_NE(huge.View().data(), MAP_FAILED);
    for (LineOrigin origin : {LineOrigin::OwnBlock, LineOrigin::Chunk}) {
        TLineStore store;
        MakeLine(store, origin, "ab");
        TNotificationRecorder recorder(store);
        try {
            store.EditLine(1, 1, 0, huge.View());
            ADD_FAILURE() << "no error raised";
        } catch (const ELineStore& e) {
            // The sum is the 2 bytes of the line plus MaxLength, 2147483647. A 32-bit int cannot
            // hold it, so the new length has to be taken in a wider type before it is compared
            // with the limit.
            EXPECT_EQ(std::string(e.what()), "Line too long: 2147483649 bytes");
        }
        EXPECT_EQ(store.GetLine(1), "ab");
        EXPECT_EQ(recorder.Take(), "");
    }
}

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with a macro, Clang through __has_feature. The latter is called in
// an #if of its own, because a compiler without it could not parse the call next to the defined()
// test.
#define VELMORA_TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_TEST_ADDRESS_SANITIZER 1
#endif
#endif

// Lowers the address-space limit to what the process has now plus a little,
// so that a large allocation fails as it would on a full machine.
class TAddressSpaceLimit {
  public:
    explicit TAddressSpaceLimit(std::size_t extra) {
        ::getrlimit(RLIMIT_AS, &fOld);
        long pages = 0;
        // The first number in statm is the whole size of the process in pages. Times the page size
        // it is in the same terms as RLIMIT_AS, which also counts what is already mapped.
        std::ifstream("/proc/self/statm") >> pages;
        rlimit lowered = fOld;
        // Only the soft limit is lowered. The hard one stays as it was, which lets the destructor
        // set the old value again without special rights.
        lowered.rlim_cur = static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + extra;
        ::setrlimit(RLIMIT_AS, &lowered);
    }
    ~TAddressSpaceLimit() { ::setrlimit(RLIMIT_AS, &fOld); }

  private:
    rlimit fOld{};
};

TEST(LineStoreEditLine, AFailedAllocationLeavesTheLineAsItWas) {
#ifdef VELMORA_TEST_ADDRESS_SANITIZER
    GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than any limit";
#endif
    // Mapped before the limit is lowered, so the text of 256 MiB exists while a block to hold it
    // does not fit in the 64 MiB left.
    TReservedBytes big(std::size_t{256} << 20);
    ASSERT_NE(big.View().data(), MAP_FAILED);
    for (const std::string& line : {std::string(MiB, 'a'), std::string(100, 'b')}) {
        for (LineOrigin origin : {LineOrigin::OwnBlock, LineOrigin::Chunk}) {
            SCOPED_TRACE(std::to_string(line.size()) + " bytes, origin " +
                         std::to_string(static_cast<int>(origin)));
            TLineStore store;
            MakeLine(store, origin, line);
            TNotificationRecorder recorder(store);
            {
                // The limit ends with this block, as the checks below and the next edit need
                // memory of their own.
                TAddressSpaceLimit limit(std::size_t{64} << 20);
                EXPECT_THROW(store.EditLine(1, 1, 0, big.View()), std::bad_alloc);
            }
            EXPECT_EQ(store.GetLine(1), line);
            EXPECT_EQ(recorder.Take(), "");
            store.EditLine(1, 1, 0, "x");
            EXPECT_EQ(store.GetLine(1).substr(0, 3), line.substr(0, 1) + "x" + line.substr(1, 1));
        }
    }
}

TEST(LineStoreLifetime, DestructionNotifiesNobody) {
    bool notified = false;
    {
        TLineStore store;
        Fill(store, {"a", "b"});
        // Set after Fill, so that only the destructor is left to call the handlers.
        store.OnChanging = [&](TLineStore&) { notified = true; };
        store.OnChanged = [&](TLineStore&) { notified = true; };
        store.OnChange = [&](const TTextChange&) { notified = true; };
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
