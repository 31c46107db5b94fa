/*
 * Pins down which lines a TRescan scans again after an edit, and which part of the window it asks
 * to repaint. Edits go into a TLineStore, whose OnChange hands each change to the rescan; the
 * rescan walks lines with the highlighter and stores in each line's slot the range that line
 * starts in. The highlighter here logs its setup calls, so a test compares the exact sequence of
 * scanned lines, the slots and the returned TRepaint. Inside BeginUpdate and EndUpdate, replaced
 * lines are gathered into one span that is scanned when the outermost update ends. The last test
 * checks the slots against a full scan from the top after random edits.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ForwardingHighlighter.h"
#include "HTMLHighlighter.h"
#include "Rescan.h"

// Found by gtest through the argument, so it lives beside TRepaint.
void PrintTo(const TRepaint& repaint, std::ostream* out) {
    // Indexed by Extent, so the names must stay in the order of its values.
    static const char* const Extents[] = {"Nothing", "Lines", "ToDocumentEnd", "ToWindowEnd",
                                          "Everything"};
    *out << Extents[repaint.Extent] << " " << repaint.First << ".." << repaint.Last;
}

namespace {

// The HTML highlighter behind a log of every call that sets up a line walk:
// "clear", "apply <range>", "start <line>".
class RecordingHighlighter : public TForwardingHighlighter {
  public:
    std::string ClassName() const override { return "RecordingHighlighter"; }
    void StartLine(const char* lineText, int lineIndex) override {
        log.push_back("start " + std::to_string(lineIndex));
        TForwardingHighlighter::StartLine(lineText, lineIndex);
    }
    void ApplyRange(TRange range) override {
        // The range is logged as its number: "apply 5" is TextRange and "apply 2" is CommentRange.
        log.push_back("apply " + std::to_string(range));
        TForwardingHighlighter::ApplyRange(range);
    }
    void ClearRange() override {
        log.push_back("clear");
        TForwardingHighlighter::ClearRange();
    }

    // Makes an attribute change, as the user's settings would.
    THighlighterAttributes& SomeAttribute() {
        // Registered on the first call only, so later calls return the same attribute and do not
        // connect it twice.
        if (AttributeCount() == 0) {
            RegisterAttribute(std::make_unique<THighlighterAttributes>("Text"));
            // Passes an attribute's change on to the highlighter's listeners, which is how an
            // attached rescan comes to hear of it.
            ConnectAttributes([this](THighlighterAttributes& a) { NotifyAttributeChange(a); });
        }
        return *AttributeAt(0);
    }

    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

// A store handing its changes to a rescan, as the editing area does, with the
// repaint of the last change kept.
class RescanTest : public ::testing::Test {
  protected:
    RescanTest() {
        // Inside an update a replaced line yields TRepaint::None() here; the real repaint then
        // comes from EndUpdate.
        fLines.OnChange = [this](const TTextChange& change) { fRepaint = fRescan.Follow(change); };
    }

    // Called before a highlighter is attached, so adding these lines scans nothing.
    void Load(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) fLines.Add(line);
    }

    // Empties the log after attaching, so that a test sees only the calls its own edits cause.
    void Attach() {
        fRepaint = fRescan.SetHighlighter(&fHighlighter);
        fHighlighter.log.clear();
    }

    // Every editing command runs under the editing area's update count.
    template <class Edit>
    void Command(Edit&& edit) {
        fRescan.BeginUpdate();
        edit();
        // Overwrites whatever the edits inside left in fRepaint, so after a command only the
        // outermost update's result is seen.
        fRepaint = fRescan.EndUpdate();
    }

    // A slot holds the range its line starts in, not the one it ends in: "<!--" at the top has
    // TextRange and the line below it CommentRange.
    std::vector<TRange> Slots() const {
        std::vector<TRange> slots;
        for (int i = 0; i < fLines.Count(); ++i) slots.push_back(fLines.LineRange(i));
        return slots;
    }

    TLineStore fLines;
    TRescan fRescan{fLines};
    RecordingHighlighter fHighlighter;
    TRepaint fRepaint = TRepaint::None();
};

std::vector<std::string> PlainLines(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) lines.push_back("line " + std::to_string(i));
    return lines;
}

TEST_F(RescanTest, AttachingToOneLineSetsItsSlotAndScansNothing) {
    Load({"<p>"});
    fRepaint = fRescan.SetHighlighter(&fHighlighter);
    // A line is scanned to learn where the next one starts. With a single line there is no next
    // one, so clearing the range is enough to fill the slot.
    EXPECT_EQ(fHighlighter.log, Log{"clear"});
    EXPECT_EQ(Slots(), std::vector<TRange>{TextRange});
    EXPECT_EQ(fRepaint, TRepaint::All());
}

TEST_F(RescanTest, CommentOverThreeLines) {
    Load({"<!--", "x", "-->"});
    fRescan.SetHighlighter(&fHighlighter);
    EXPECT_EQ(fHighlighter.log, (Log{"clear", "start 0", "start 1", "start 2"}));
    EXPECT_EQ(Slots(), (std::vector<TRange>{TextRange, CommentRange, CommentRange}));

    fHighlighter.log.clear();
    fLines.SetLine(0, "abc");
    EXPECT_EQ(fHighlighter.log, (Log{"apply 5", "start 0", "start 1", "start 2"}));
    EXPECT_EQ(Slots(), (std::vector<TRange>{TextRange, TextRange, TextRange}));
    EXPECT_EQ(fRepaint, TRepaint::Span(0, 2));

    fHighlighter.log.clear();
    fLines.SetLine(1, "xy");
    EXPECT_EQ(fHighlighter.log, (Log{"apply 5", "start 1"}));
    EXPECT_EQ(fRepaint, TRepaint::Span(1, 1));
}

TEST_F(RescanTest, ReplacingTheLastLineScansNothing) {
    Load({"<!--", "x", "-->"});
    Attach();
    fLines.SetLine(2, "<a");
    EXPECT_EQ(fHighlighter.log, Log{"apply 2"});
    EXPECT_EQ(fRepaint, TRepaint::Span(2, 2));
}

TEST_F(RescanTest, DeletingLineZeroClearsItsSlot) {
    Load({"<!--", "a -->", "b"});
    Attach();
    fLines.Delete(0);
    // "a -->" started inside the comment opened above it. As the new first line it must start in
    // the cleared range; it then ends in text, as the slot of "b" already says, and the scan
    // stops.
    EXPECT_EQ(fHighlighter.log, (Log{"clear", "start 0"}));
    EXPECT_EQ(Slots(), (std::vector<TRange>{TextRange, TextRange}));
    EXPECT_EQ(fRepaint, TRepaint::FromLineToWindowEnd(0));
}

TEST_F(RescanTest, LinesReplacedUnderOneUpdateAreScannedWhenItEnds) {
    Load(PlainLines(15));
    Attach();
    Command([&] {
        fLines.SetLine(5, "five");
        fLines.SetLine(9, "nine");
        EXPECT_EQ(fRepaint, TRepaint::None());
        EXPECT_TRUE(fHighlighter.log.empty());
    });
    EXPECT_EQ(fHighlighter.log,
              (Log{"apply 5", "start 4", "start 5", "start 6", "start 7", "start 8", "start 9"}));
    EXPECT_EQ(fRepaint, TRepaint::Span(5, 9));
}

TEST_F(RescanTest, OnlyTheOutermostEndUpdateScans) {
    Load(PlainLines(4));
    Attach();
    fRescan.BeginUpdate();
    fRescan.BeginUpdate();
    fLines.SetLine(2, "two");
    EXPECT_EQ(fRescan.EndUpdate(), TRepaint::None());
    EXPECT_TRUE(fHighlighter.log.empty());
    EXPECT_EQ(fRescan.EndUpdate(), TRepaint::Span(2, 2));
    EXPECT_EQ(fHighlighter.log, (Log{"apply 5", "start 1", "start 2"}));
    // An EndUpdate with no matching BeginUpdate does nothing and leaves the count at 0 instead of
    // taking it below.
    EXPECT_EQ(fRescan.EndUpdate(), TRepaint::None());
    EXPECT_EQ(fRescan.UpdateCount(), 0);
}

TEST_F(RescanTest, EachCommandScansOnlyItsOwnLines) {
    Load(PlainLines(10));
    Attach();
    Command([&] { fLines.SetLine(2, "two"); });
    fHighlighter.log.clear();
    Command([&] { fLines.SetLine(8, "eight"); });
    EXPECT_EQ(fHighlighter.log, (Log{"apply 5", "start 7", "start 8"}));
    EXPECT_EQ(fRepaint, TRepaint::Span(8, 8));
}

TEST_F(RescanTest, TypingIntoLineSevenScansOnOnlyWhileRangesChange) {
    Load(PlainLines(12));
    Attach();
    Command([&] { fLines.SetLine(7, "line 7x"); });
    EXPECT_EQ(fHighlighter.log, (Log{"apply 5", "start 6", "start 7"}));
    EXPECT_EQ(fRepaint, TRepaint::Span(7, 7));

    fHighlighter.log.clear();
    Command([&] { fLines.SetLine(7, "line <!-- 7"); });
    EXPECT_EQ(fHighlighter.log,
              (Log{"apply 5", "start 6", "start 7", "start 8", "start 9", "start 10", "start 11"}));
    EXPECT_EQ(fRepaint, TRepaint::Span(7, 11));
    EXPECT_EQ(fLines.LineRange(11), CommentRange);
}

TEST_F(RescanTest, ChangesNearTheTopStartFromTheClearedRange) {
    Load(PlainLines(4));
    Attach();
    Command([&] { fLines.SetLine(1, "<a"); });
    EXPECT_EQ(fHighlighter.log, (Log{"clear", "start 0", "start 1", "start 2", "start 3"}));
    EXPECT_EQ(fRepaint, TRepaint::Span(1, 3));
}

TEST_F(RescanTest, ASpanPastTheDocumentsEndIsForgotten) {
    Load(PlainLines(6));
    Attach();
    Command([&] {
        fLines.SetLine(4, "four");
        fLines.SetLine(5, "five");
        fLines.Delete(5);
        fLines.Delete(4);
        fHighlighter.log.clear();
    });
    EXPECT_TRUE(fHighlighter.log.empty());
    EXPECT_EQ(fRepaint, TRepaint::None());
    // An empty command would bring the old span back if it had merely been put off.
    Command([] {});
    EXPECT_TRUE(fHighlighter.log.empty());
}

TEST_F(RescanTest, ASpanIsCutAtTheLastLine) {
    Load(PlainLines(8));
    Attach();
    Command([&] {
        fLines.SetLine(3, "three");
        fLines.SetLine(7, "seven");
        fLines.Delete(7);
        fHighlighter.log.clear();
    });
    EXPECT_EQ(fHighlighter.log,
              (Log{"apply 5", "start 2", "start 3", "start 4", "start 5", "start 6"}));
    EXPECT_EQ(fRepaint, TRepaint::Span(3, 6));
}

TEST_F(RescanTest, AddingScansTheLineBeforeAndTheNewLine) {
    Load(PlainLines(3));
    Attach();
    fLines.Add("<a");
    EXPECT_EQ(fHighlighter.log, (Log{"apply 5", "start 2", "start 3"}));
    EXPECT_EQ(fRepaint, TRepaint::FromLineToDocumentEnd(3));
    // The unclosed "<a" affects only where a following line would start, not its own slot.
    EXPECT_EQ(Slots().back(), TextRange);
}

TEST_F(RescanTest, TheFirstLineOfAnEmptyDocument) {
    Attach();
    fLines.Add("<!--");
    EXPECT_EQ(fHighlighter.log, Log{"clear"});
    EXPECT_EQ(Slots(), std::vector<TRange>{TextRange});
}

TEST_F(RescanTest, InsertingRepaintsToTheWindowsEnd) {
    Load(PlainLines(5));
    Attach();
    fLines.Insert(2, "<!--");
    EXPECT_EQ(fHighlighter.log,
              (Log{"apply 5", "start 1", "start 2", "start 3", "start 4", "start 5"}));
    EXPECT_EQ(Slots(), (std::vector<TRange>{TextRange, TextRange, TextRange, CommentRange,
                                            CommentRange, CommentRange}));
    EXPECT_EQ(fRepaint, TRepaint::FromLineToWindowEnd(2));
}

TEST_F(RescanTest, InsertedLinesAreScannedEvenUnderAnUpdate) {
    Load(PlainLines(3));
    Attach();
    fRescan.BeginUpdate();
    fLines.InsertEmptyLines(1, 2);
    // The first old line after the blanks already holds the range they end in.
    EXPECT_EQ(fHighlighter.log, (Log{"apply 5", "start 0", "start 1", "start 2"}));
    EXPECT_EQ(Slots(), std::vector<TRange>(5, TextRange));
    fRescan.EndUpdate();
}

TEST_F(RescanTest, ClearingScansNothingAndRepaintsAll) {
    Load(PlainLines(3));
    Attach();
    fLines.Clear();
    EXPECT_TRUE(fHighlighter.log.empty());
    EXPECT_EQ(fRepaint, TRepaint::All());
}

TEST_F(RescanTest, WithoutAHighlighterOnlyRepaints) {
    Load(PlainLines(3));
    fLines.SetLine(1, "x");
    EXPECT_EQ(fRepaint, TRepaint::Span(1, 1));
    Command([&] { fLines.SetLine(2, "y"); });
    fLines.Insert(0, "z");
    EXPECT_EQ(fRepaint, TRepaint::FromLineToWindowEnd(0));
    EXPECT_TRUE(fHighlighter.log.empty());
}

TEST_F(RescanTest, DetachingKeepsTheSlotsAndStopsChangeCalls) {
    Load({"<!--", "x"});
    int appearanceChanges = 0;
    fRescan.OnAppearanceChanged = [&] { ++appearanceChanges; };
    Attach();
    // Attaching the same highlighter again must not clear or scan anything, hence the empty log.
    EXPECT_EQ(fRescan.SetHighlighter(&fHighlighter), TRepaint::None());
    EXPECT_TRUE(fHighlighter.log.empty());
    fHighlighter.SomeAttribute().SetForeground(clRed);
    EXPECT_EQ(appearanceChanges, 1);

    // Detaching here also matters for the callback: it refers to a local variable that is gone by
    // the time the fixture destroys fHighlighter.
    EXPECT_EQ(fRescan.SetHighlighter(nullptr), TRepaint::All());
    EXPECT_TRUE(fHighlighter.log.empty());
    EXPECT_EQ(Slots(), (std::vector<TRange>{TextRange, CommentRange}));
    fHighlighter.SomeAttribute().SetForeground(clBlue);
    EXPECT_EQ(appearanceChanges, 1);
}

TEST_F(RescanTest, ADestroyedHighlighterIsForgottenWithoutACall) {
    Load(PlainLines(3));
    int appearanceChanges = 0;
    fRescan.OnAppearanceChanged = [&] { ++appearanceChanges; };
    // Held by a raw pointer so that it can be destroyed while the rescan is still attached to it.
    auto* doomed = new RecordingHighlighter;
    fRescan.SetHighlighter(doomed);
    delete doomed;
    EXPECT_EQ(fRescan.Highlighter(), nullptr);
    // The one call comes from the destruction itself, since attaching does not report a change of
    // appearance.
    EXPECT_EQ(appearanceChanges, 1);
    // Under the sanitizer any call into the freed highlighter would be caught.
    fLines.SetLine(0, "x");
    EXPECT_EQ(fRepaint, TRepaint::Span(0, 0));
}

TEST(Rescan, ARescanDestroyedFirstLeavesNothingBehindInTheHighlighter) {
    TLineStore lines;
    lines.Add("a");
    RecordingHighlighter highlighter;
    {
        TRescan rescan(lines);
        rescan.OnAppearanceChanged = [] { FAIL() << "called after destruction"; };
        rescan.SetHighlighter(&highlighter);
    }
    // If the destroyed rescan were still connected, this change would reach its callback and fail
    // the test.
    highlighter.SomeAttribute().SetStyle({fsItalic});
}

// The slots a scan of the whole document from the top gives.
std::vector<TRange> SlotsFromTheTop(const TLineStore& lines) {
    THTMLHighlighter highlighter(nullptr);
    std::vector<TRange> slots;
    highlighter.ClearRange();
    for (int i = 0; i < lines.Count(); ++i) {
        slots.push_back(highlighter.CurrentRange());
        highlighter.StartLine(lines.GetLine(i).data(), i);
        // The range is carried to the next line only once the walk has passed this line's last
        // token.
        highlighter.SkipToLineEnd();
    }
    return slots;
}

TEST_F(RescanTest, EditingLineByLineGivesTheSlotsOfAScanFromTheTop) {
    static const std::vector<std::string> Pieces = {
        "<", ">", "=", "\"", "&amp;", "<!--", "-->", "<%", "%>", "a", " ", "td", "x=y",
    };
    std::mt19937 random(7);
    // The standard does not fix how a distribution draws, so another library may make other edits
    // from the same seed. That does no harm, as the results are compared with a fresh scan and not
    // with a recording.
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    auto randomLine = [&] {
        std::string line;
        // Takes 0 to 5 pieces, so empty lines occur too.
        for (int n = pick(6); n > 0; --n) line += Pieces[pick(static_cast<int>(Pieces.size()))];
        return line;
    };
    for (int i = 0; i < 20; ++i) fLines.Add(randomLine());
    Attach();
    ASSERT_EQ(Slots(), SlotsFromTheTop(fLines));
    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE(step);
        const int count = fLines.Count();
        switch (pick(6)) {
            case 0:
                fLines.SetLine(pick(count), randomLine());
                break;
            case 1:
                Command([&] {
                    fLines.SetLine(pick(count), randomLine());
                    fLines.SetLine(pick(count), randomLine());
                });
                break;
            case 2:
                // One more than the last index, so that a line can also be inserted after the last
                // one.
                fLines.Insert(pick(count + 1), randomLine());
                break;
            case 3:
                // Keeps at least one line, because pick(0) would ask for a number between 0 and
                // -1.
                if (count > 1) fLines.Delete(pick(count));
                break;
            case 4:
                fLines.Add(randomLine());
                break;
            case 5:
                Command([&] { fLines.InsertEmptyLines(pick(count + 1), 1 + pick(2)); });
                break;
        }
        // Compared after every step, so a failure names the first edit that left a wrong slot.
        ASSERT_EQ(Slots(), SlotsFromTheTop(fLines));
    }
}

}  // namespace
