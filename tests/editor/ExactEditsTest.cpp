/*
 * Replays short editing sequences and checks the document exactly afterwards: lines, caret,
 * bookmarks, undo history and scroll position. Tests list their sequences as TFaultCase tables and
 * hand them to RunFaultCases, which gives every case its own area and highlighter, runs the steps,
 * checks the general invariants and then calls the case's own expectations. Most steps are key
 * scripts; mouse drags, committed text and direct model calls cover what keys can't express.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>

#include "DocumentInvariants.h"
#include "HTMLHighlighter.h"
#include "KeyScript.h"

namespace {

// The event carries no preedit text, only the commit, and sendEvent delivers it before returning,
// so the caller can check the lines at once.
void Commit(TEditArea& area, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(&area, &event);
}

// A file for the length of one test.
class TScratchFile {
  public:
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // a test opens the path.
    explicit TScratchFile(std::string_view bytes) {
        std::ofstream(fPath, std::ios::binary) << bytes;
    }
    ~TScratchFile() { std::filesystem::remove(fPath); }
    const std::string& Path() const { return fPath; }

  private:
    // The process id keeps test processes running side by side apart. Two objects alive in one
    // process would share the same path.
    std::string fPath = std::filesystem::temp_directory_path() /
                        ("velmora-exact-" + std::to_string(::getpid()) + ".html");
};

// A sequence that once broke the document, and what must hold after it
// besides the invariants every command keeps.
struct TFaultCase {
    const char* name;
    std::vector<std::string> lines;
    std::function<void(TKeyArea&)> steps;
    // Runs after the invariant check and may press more keys, such as undo; the invariants are not
    // checked again after those.
    std::function<void(TKeyArea&)> expect;
};

void RunFaultCases(const std::vector<TFaultCase>& cases) {
    for (const TFaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the area, so it is destroyed after it and the area never holds a pointer
        // to a dead highlighter.
        THTMLHighlighter html(nullptr);
        TKeyArea a(c.lines);
        a.area.SetHighlighter(&html);
        a.area.show();
        c.steps(a);
        // BrokenInvariant answers with a text, and an empty one means that nothing is broken. The
        // check comes before expect so that it sees the state the steps left.
        EXPECT_EQ(BrokenInvariant(a.area.Model()), "");
        c.expect(a);
        a.area.SetHighlighter(nullptr);
    }
}

void LinesAre(TKeyArea& a, const std::vector<std::string>& lines) {
    EXPECT_EQ(LinesOf(a.area.Lines()), lines);
}

TEST(ExactEdits, DroppingInsideTheSelectionPastALineEndOrOnAnEmptyLineMovesOnlyTheCaret) {
    RunFaultCases({
        {"dropped past the end of a selected line",
         {"aaaa", "bb", "cc", "dd", "eeee"},
         [](TKeyArea& a) {
             // Selects from {0, 1} to the end of the document. The drop at {2, 11} lies beyond the
             // two bytes of "cc", yet still between the selection's ends.
             a.Press("Right Ctrl+Shift+End");
             Drag(a.area, {2, 0}, {2, 11}, {});
         },
         [](TKeyArea& a) {
             LinesAre(a, {"aaaa", "bb", "cc", "dd", "eeee"});
             // The caret keeps the drop's place in the virtual space instead of being pulled back
             // to the line's end at byte 2.
             EXPECT_EQ(a.Selection().Caret, (TBufferCoord{2, 11}));
             // Equal lines alone would also result from a move that put the text back where it
             // was; an empty history shows that no edit was made.
             EXPECT_FALSE(a.area.Buffer().UndoHistory().CanUndo());
         }},
        {"dropped on an empty line inside the selection",
         {"aaaa", "bb", "", "dd", "eeee"},
         [](TKeyArea& a) {
             a.Press("Right Ctrl+Shift+End");
             Drag(a.area, {1, 0}, {2, 0}, {});
         },
         [](TKeyArea& a) {
             LinesAre(a, {"aaaa", "bb", "", "dd", "eeee"});
             EXPECT_FALSE(a.area.Buffer().UndoHistory().CanUndo());
         }},
    });
}

TEST(ExactEdits, LinesReplacedEarlierInACommandAreScannedWhereLaterLinesMovedThem) {
    // For these cases the invariant check in RunFaultCases is the whole test.
    const auto expectNothingMore = [](TKeyArea&) {};
    RunFaultCases({
        {"a selection over a line end replaced by a break",
         {"<b x", "text"},
         [](TKeyArea& a) { a.Press("Shift+Right Shift+Right Return"); },
         expectNothingMore},
        {"two breaks undone and redone",
         {"<b x", "text"},
         [](TKeyArea& a) { a.Press("End Return Return Ctrl+Z Ctrl+Shift+Z"); },
         expectNothingMore},
        {"a column block that removes a comment's start, then a break",
         {"<!--a", "<!--b", "c", "d -->", "e"},
         [](TKeyArea& a) {
             // The block is four columns wide on the first two lines, so Del takes "<!--" from
             // both. The lines down to "-->" then no longer lie in a comment, and the break moves
             // them while that change is still to be reckoned with.
             a.Press(
                 "Ctrl+Shift+C Shift+Down Shift+Right Shift+Right Shift+Right Shift+Right "
                 "Del Return");
         },
         expectNothingMore},
    });
}

TEST(ExactEdits, ANewDocumentAndAnOpenedOneStartAtTheTopWithNoHistory) {
    // The first line mixes two-byte letters with ASCII, and the second is 300 columns wide, which
    // the widest-line check below relies on. The last line feed ends the second line and adds no
    // third.
    TScratchFile file("\xD0\xB6\xD0\xB6\xD0\xB6 <p>\n" + std::string(300, 'w') + "\n");
    RunFaultCases({
        {"open after new, with the caret placed in the empty area",
         {"first", "second"},
         [&](TKeyArea& a) {
             a.Press("Ctrl+Shift+1");
             a.area.Model().ClearDocument();
             // Puts the caret away from the start, so the x typed after loading shows whether
             // opening the file brought it back to {0, 0}.
             QTest::mouseClick(a.area.viewport(), Qt::LeftButton, {}, Cell(a.area, {0, 3}));
             a.area.Model().LoadDocument(file.Path());
             a.Press("[x]");
         },
         [](TKeyArea& a) {
             LinesAre(a, {"x\xD0\xB6\xD0\xB6\xD0\xB6 <p>", std::string(300, 'w')});
             // The first undo takes back the x. The second must find nothing, or it would reach
             // into the load or the earlier document.
             a.Press("Ctrl+Z Ctrl+Z");
             LinesAre(a, {"\xD0\xB6\xD0\xB6\xD0\xB6 <p>", std::string(300, 'w')});
             EXPECT_FALSE(a.area.Bookmarks().Place(1));
             // The fresh start forgets nothing of the opened lines' widths.
             EXPECT_EQ(a.area.Model().WidestColumns(), 300);
         }},
        {"open after new, with the view scrolled along the empty line",
         {"a"},
         [&](TKeyArea& a) {
             a.area.Model().ClearDocument();
             a.area.horizontalScrollBar()->setValue(300);
             a.area.Model().LoadDocument(file.Path());
         },
         [](TKeyArea& a) {
             EXPECT_EQ(a.area.LeftColumn(), 0);
             EXPECT_EQ(a.area.TopLine(), 0);
         }},
        {"new on a document that is already empty",
         {},
         [](TKeyArea& a) {
             // Undone typing leaves the store empty with a redo to come.
             a.Press("[abc] Ctrl+Z");
             a.area.Model().ClearDocument();
         },
         [](TKeyArea& a) {
             EXPECT_EQ(a.Selection().Caret, (TBufferCoord{0, 0}));
             EXPECT_FALSE(a.area.Buffer().UndoHistory().CanUndo());
             // The store is already empty here, so clearing must drop the redo step even though
             // there are no lines to remove.
             EXPECT_FALSE(a.area.Buffer().UndoHistory().CanRedo());
         }},
    });
}

TEST(ExactEdits, EachEditKeepsBookmarksCaretAndUndoExact) {
    RunFaultCases({
        {"a bookmark below an identical deleted line moves up",
         {"</div>", "</div>"},
         [](TKeyArea& a) { a.Press("Down Ctrl+Shift+1 Up Ctrl+Y"); },
         [](TKeyArea& a) {
             LinesAre(a, {"</div>"});
             // The two lines are identical, so the text can't tell which one was deleted; the
             // bookmark can. The assertion is fatal because the next line dereferences the place.
             ASSERT_TRUE(a.area.Bookmarks().Place(1));
             EXPECT_EQ(a.area.Bookmarks().Place(1)->Line, 0);
         }},
        {"undo after new leaves no line",
         {"old"},
         [](TKeyArea& a) {
             a.area.Model().ClearDocument();
             a.Press("[a] Ctrl+Z");
         },
         [](TKeyArea& a) {
             // Undoing the first edit goes back to a store with no lines at all, not to one empty
             // line.
             EXPECT_EQ(a.area.Lines().Count(), 0);
             a.Press("Ctrl+Shift+Z");
             LinesAre(a, {"a"});
         }},
        {"a deletion that joins stray bytes into one character",
         {"\xDE"
          "X\xA4"},
         [](TKeyArea& a) { a.Press("Right Del"); },
         [](TKeyArea& a) {
             LinesAre(a, {"\xDE\xA4"});
             // Right steps over the stray DE to byte 1. Once X is gone, DE A4 is one two-byte
             // character, so byte 1 would be inside it and the caret goes to its start.
             EXPECT_EQ(a.Selection().Caret, (TBufferCoord{0, 0}));
         }},
        {"a letter typed before a lone mark takes it",
         {"\xCC\x81x"},
         [](TKeyArea& a) { a.Press("[e]"); },
         [](TKeyArea& a) {
             LinesAre(a, {"e\xCC\x81x"});
             // CC 81 is a combining accent. It joins the typed e, so the caret passes both: one
             // byte and two bytes make 3.
             EXPECT_EQ(a.Selection().Caret, (TBufferCoord{0, 3}));
         }},
        {"block indent with the caret far in the virtual space",
         {"x"},
         [](TKeyArea& a) {
             a.area.Buffer().MoveCaret({0, 5000}, false);
             a.Press("Ctrl+Shift+I");
         },
         [](TKeyArea& a) {
             LinesAre(a, {"  x"});
             EXPECT_LE(a.area.Buffer().ColumnOf(a.Selection().Caret), a.area.Options().MaxLeftChar);
         }},
        {"block indent that trims a blank, without scrolling past line ends",
         {"ab ", "cd"},
         [](TKeyArea& a) {
             a.area.Options().ScrollPastEol = false;
             a.Select({{0, 3}, {1, 2}});
             a.Press("Ctrl+Shift+I");
         },
         [](TKeyArea& a) {
             LinesAre(a, {"  ab", "  cd"});
             // The indent adds two blanks and the trailing one is trimmed, so "ab " becomes "
             // ab". Shifting the anchor from 3 to 5 would leave it past the line's end, which
             // ScrollPastEol = false forbids, so it stands at 4.
             EXPECT_EQ(a.Selection().Anchor, (TBufferCoord{0, 4}));
         }},
    });
}

TEST(ExactEdits, LineEndsInCommittedOrPastedTextBreakTheLine) {
    RunFaultCases({
        {"an input method commits a CR and a CR LF",
         {"<p>"},
         [](TKeyArea& a) {
             a.Press("End");
             Commit(a.area, "a\rb\r\nc");
         },
         [](TKeyArea& a) {
             // A CR LF pair counts as one break: two breaks make three lines, with no empty one
             // between "b" and "c".
             LinesAre(a, {"<p>a", "b", "c"});
         }},
        {"an input method commits control characters",
         {""},
         [](TKeyArea& a) { Commit(a.area, QString("a\x01\x7F\tb")); },
         [](TKeyArea& a) { LinesAre(a, {"a\tb"}); }},
        {"pasted bytes with CR line ends",
         {"<p>"},
         [](TKeyArea& a) {
             a.Press("End");
             // Calls the buffer directly, so the bytes reach it without passing through the
             // clipboard.
             a.area.Buffer().Paste("x\ry\r\nz");
         },
         [](TKeyArea& a) {
             LinesAre(a, {"<p>x", "y", "z"});
         }},
    });
}

}  // namespace
