/*
 * Drives an edit buffer over a real line store and compares the exact bytes, the caret and often
 * the selection after each command, after undo and after redo. Many tests run a table of cases,
 * each on a fresh document, so no history passes from one case to the next. Texts mix two-byte
 * letters, stray bytes that are no UTF-8, tabs and blanks, where counting bytes, characters and
 * columns gives different answers. Later tests also look into the line records and the undo
 * history, to see what a change keeps and how much it stores.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CoordPrinter.h"
#include "EditBuffer.h"
#include "TempFolder.h"

namespace {

// Copies the lines out, so that a result can be held and compared after later edits have changed
// the store.
std::vector<std::string> LinesOf(const TLineStore& store) {
    std::vector<std::string> lines;
    for (int i = 0; i < store.Count(); ++i) lines.emplace_back(store.GetLine(i));
    return lines;
}

// A buffer over its own store, filled with the given lines.
struct Document {
    explicit Document(const std::vector<std::string>& lines) {
        // The lines go straight into the store and not through the buffer, so they are no undo
        // step: the history holds only what a test does itself.
        for (const std::string& line : lines) store.Add(line);
    }
    TLineStore store;
    // Must stay below the store: members are built in the order they are declared, and the buffer
    // is built over the store.
    TEditBuffer buffer{store};
};

TEST(EditBuffer, TypingIntoAnEmptyStoreMakesItsFirstLine) {
    Document doc({});
    doc.buffer.Type("<p>");
    EXPECT_EQ(LinesOf(doc.store), std::vector<std::string>{"<p>"});
    EXPECT_EQ(doc.buffer.Caret(), (TBufferCoord{0, 3}));
}

TEST(EditBuffer, TypingPastTheLineEndFillsTheGapWithSpaces) {
    Document doc({"ab"});
    // The line has two bytes, so the caret stands three places past its end. The move alone adds
    // nothing; typing writes the three spaces.
    doc.buffer.MoveCaret({0, 5}, false);
    doc.buffer.Type("x");
    EXPECT_EQ(doc.store.GetLine(0), "ab   x");
    doc.buffer.Undo();
    EXPECT_EQ(doc.store.GetLine(0), "ab") << "undo takes the filler spaces too";
}

TEST(EditBuffer, OverwriteModeReplacesAsManyCharactersAsTyped) {
    Document doc({"\xD0\xBF\xD1\x80z"});
    // Overwriting counts characters, not bytes: "a" and "b" each replace a two-byte letter, and z
    // stays.
    doc.buffer.Options.InsertMode = false;
    doc.buffer.Type("ab");
    EXPECT_EQ(doc.store.GetLine(0), "abz") << "two Cyrillic letters, four bytes, gave way";
}

struct BreakCase {
    const char* name;
    std::vector<std::string> lines;
    TBufferCoord caret;
    std::vector<std::string> after;
    TBufferCoord caretAfter;
};

// The new line gets the old one's indent, but no more of it than lies before the caret. In the
// third case the break at byte 2 of "    x" leaves two blanks as the head, which are trimmed away,
// and "  x" as the tail. The tail gets two more blanks, giving "    x"; the full indent of four
// would have made six.
const BreakCase BreakCases[] = {
    {"splits the line", {"abcd"}, {0, 2}, {"ab", "cd"}, {1, 0}},
    {"keeps the indent", {"  <td>x"}, {0, 6}, {"  <td>", "  x"}, {1, 2}},
    {"indent no deeper than the caret", {"    x"}, {0, 2}, {"", "    x"}, {1, 2}},
    {"drops trailing blanks of the ended line", {"ab  cd"}, {0, 4}, {"ab", "cd"}, {1, 0}},
    {"at the end of the last line", {"a"}, {0, 1}, {"a", ""}, {1, 0}},
};

TEST(EditBuffer, LineBreakSplitsIndentsAndTrims) {
    for (const BreakCase& c : BreakCases) {
        SCOPED_TRACE(c.name);
        Document doc(c.lines);
        doc.buffer.MoveCaret(c.caret, false);
        doc.buffer.LineBreak();
        EXPECT_EQ(LinesOf(doc.store), c.after);
        EXPECT_EQ(doc.buffer.Caret(), c.caretAfter);
        doc.buffer.Undo();
        // A single undo has to join the lines, take out the added indent and put back the trimmed
        // blanks: "ab" and "cd" become "ab  cd" again.
        EXPECT_EQ(LinesOf(doc.store), c.lines) << "undo restores the exact bytes";
        EXPECT_EQ(doc.buffer.Caret(), c.caret);
    }
}

// The caret may start in the virtual space. From byte 7 of the four-byte first line, Backspace
// only steps back to 6 and adds no text. Delete at byte 6 first writes the two missing spaces,
// then joins the next line, so that its text begins right at the caret.
struct DeleteCase {
    const char* name;
    bool backwards;
    TBufferCoord caret;
    std::vector<std::string> after;
    TBufferCoord caretAfter;
};

// On the lines "a\xD0\xBFb" (a, a Cyrillic letter, b) and "c\xFF".
const DeleteCase DeleteCases[] = {
    {"backspace takes a whole Cyrillic letter", true, {0, 3}, {"ab", "c\xFF"}, {0, 1}},
    {"backspace at a line start joins",
     true,
     {1, 0},
     {"a\xD0\xBF"
      "bc\xFF"},
     {0, 4}},
    {"backspace at the top does nothing",
     true,
     {0, 0},
     {"a\xD0\xBF"
      "b",
      "c\xFF"},
     {0, 0}},
    {"backspace in virtual space only moves",
     true,
     {0, 7},
     {"a\xD0\xBF"
      "b",
      "c\xFF"},
     {0, 6}},
    {"delete takes a stray byte alone",
     false,
     {1, 1},
     {"a\xD0\xBF"
      "b",
      "c"},
     {1, 1}},
    {"delete at a line end joins",
     false,
     {0, 4},
     {"a\xD0\xBF"
      "bc\xFF"},
     {0, 4}},
    {"delete past the end pads then joins",
     false,
     {0, 6},
     {"a\xD0\xBF"
      "b  c\xFF"},
     {0, 6}},
    {"delete at the document end does nothing",
     false,
     {1, 2},
     {"a\xD0\xBF"
      "b",
      "c\xFF"},
     {1, 2}},
};

TEST(EditBuffer, DeletesWholeCharactersAndJoinsLines) {
    for (const DeleteCase& c : DeleteCases) {
        SCOPED_TRACE(c.name);
        // The literal is split before the b because b is a hexadecimal digit and would be read as
        // part of the escape.
        Document doc(
            {"a\xD0\xBF"
             "b",
             "c\xFF"});
        doc.buffer.MoveCaret(c.caret, false);
        if (c.backwards)
            doc.buffer.DeleteLastChar();
        else
            doc.buffer.DeleteChar();
        EXPECT_EQ(LinesOf(doc.store), c.after);
        EXPECT_EQ(doc.buffer.Caret(), c.caretAfter);
    }
}

// The byte-order mark lies outside the lines, so no edit at the start of the
// text can reach it, and the file is saved with it.
TEST(EditBuffer, EditsAtTheStartOfAFileNeverReachItsByteOrderMark) {
    const TTempFolder folder;
    WriteBytes(folder / "page.html", "\xEF\xBB\xBF<p>\n");
    Document doc({});
    doc.store.LoadFile(folder / "page.html");
    doc.buffer.MoveCaret({0, 0}, false);
    // Backspace at the very start has nothing to take. Delete then removes "<", and typing "<b"
    // before the remaining "p>" makes "<bp>".
    doc.buffer.DeleteLastChar();
    doc.buffer.DeleteChar();
    doc.buffer.Type("<b");
    EXPECT_EQ(LinesOf(doc.store), std::vector<std::string>{"<bp>"});
    doc.store.SaveFile(folder / "saved.html");
    // The mark and the final line break both come back, though neither shows in the store's single
    // line.
    EXPECT_EQ(ReadBytes(folder / "saved.html"), "\xEF\xBB\xBF<bp>\n");
}

TEST(EditBuffer, UndoAndRedoTypingAndLineBreaksStepByStep) {
    Document doc({""});
    // Keys typed in a row make one undo step and the line break ends the group, so this test
    // records three steps: "<b>", the break and "hi".
    for (const char* text : {"<", "b", ">"}) doc.buffer.Type(text);
    doc.buffer.LineBreak();
    for (const char* text : {"h", "i"}) doc.buffer.Type(text);
    const std::vector<std::string> typed{"<b>", "hi"};
    ASSERT_EQ(LinesOf(doc.store), typed);

    doc.buffer.Undo();
    EXPECT_EQ(LinesOf(doc.store), (std::vector<std::string>{"<b>", ""}));
    doc.buffer.Undo();
    EXPECT_EQ(LinesOf(doc.store), (std::vector<std::string>{"<b>"}));
    doc.buffer.Undo();
    EXPECT_EQ(LinesOf(doc.store), (std::vector<std::string>{""}));
    EXPECT_EQ(doc.buffer.Caret(), (TBufferCoord{0, 0}));

    for (int i = 0; i < 3; ++i) doc.buffer.Redo();
    EXPECT_EQ(LinesOf(doc.store), typed);
    EXPECT_EQ(doc.buffer.Caret(), (TBufferCoord{1, 2}));
}

TEST(EditBuffer, WithoutGroupingEveryKeystrokeIsAStep) {
    Document doc({""});
    // The same two keys would otherwise be undone together and leave an empty line.
    doc.buffer.Options.GroupUndo = false;
    for (const char* text : {"a", "b"}) doc.buffer.Type(text);
    doc.buffer.Undo();
    EXPECT_EQ(doc.store.GetLine(0), "a");
}

TEST(EditBuffer, PastedLinesReplaceTheSelectionAndUndoExactly) {
    const std::vector<std::string> lines{"one \xFF", "two", "three"};
    Document doc(lines);
    doc.buffer.MoveCaret({0, 2}, false);
    doc.buffer.MoveCaret({2, 3}, true);
    EXPECT_EQ(doc.buffer.SelectedText(), "e \xFF\ntwo\nthr");
    doc.buffer.Paste("X\n\xFE\nY\nZ");
    EXPECT_EQ(LinesOf(doc.store), (std::vector<std::string>{"onX", "\xFE", "Y", "Zee"}));
    EXPECT_EQ(doc.buffer.Caret(), (TBufferCoord{3, 1}));
    doc.buffer.Undo();
    EXPECT_EQ(LinesOf(doc.store), lines);
    doc.buffer.Redo();
    EXPECT_EQ(LinesOf(doc.store), (std::vector<std::string>{"onX", "\xFE", "Y", "Zee"}));
}

TEST(EditBuffer, VerticalMovesKeepTheChosenColumn) {
    Document doc({"abcdef", "ab", "\tcdefgh"});
    doc.buffer.Options.ScrollPastEol = false;
    doc.buffer.MoveCaret({0, 5}, false);
    doc.buffer.MoveVertically(1, false);
    EXPECT_EQ(doc.buffer.Caret(), (TBufferCoord{1, 2})) << "held at the short line's end";
    doc.buffer.MoveVertically(1, false);
    EXPECT_EQ(doc.buffer.Caret(), (TBufferCoord{2, 0})) << "column 5 lies inside the tab";
    doc.buffer.MoveVertically(-5, false);
    EXPECT_EQ(doc.buffer.Caret(), (TBufferCoord{0, 5}));
}

TEST(EditBuffer, HorizontalMovesStepOverCharactersAndLineEnds) {
    Document doc({"\xD0\xBF", "x"});
    // Without virtual space, a move right from a line's end goes to the start of the next line.
    doc.buffer.Options.ScrollPastEol = false;
    doc.buffer.MoveRight(false);
    EXPECT_EQ(doc.buffer.Caret(), (TBufferCoord{0, 2}));
    doc.buffer.MoveRight(true);
    EXPECT_EQ(doc.buffer.Caret(), (TBufferCoord{1, 0}));
    EXPECT_EQ(doc.buffer.SelectedText(), "\n");
    // The first move goes back over the line end to {0, 2}, the second over both bytes of the
    // letter.
    doc.buffer.MoveLeft(false);
    doc.buffer.MoveLeft(false);
    EXPECT_EQ(doc.buffer.Caret(), (TBufferCoord{0, 0}));
}

TEST(EditBuffer, VirtualSpaceReachesMaxLeftCharOrALongerLineEnd) {
    Document doc({"ab", std::string(2000, 'x')});
    // 5000 lies beyond both limits. The short line stops the caret at column 1024; the second
    // line, itself longer than that, stops it at its own end.
    doc.buffer.MoveCaret({0, 5000}, false);
    EXPECT_EQ(doc.buffer.ColumnOf(doc.buffer.Caret()), 1024);
    doc.buffer.MoveCaret({1, 5000}, false);
    EXPECT_EQ(doc.buffer.Caret().Byte, 2000);
}

TEST(EditBuffer, DoubleClickWordIsTheRunOfWordBytes) {
    Document doc({"<td>abc_def"});
    TWordChars word;
    // Only small letters count as word bytes here, so "<", ">" and "_" end a word.
    for (char c = 'a'; c <= 'z'; ++c) word.set(static_cast<unsigned char>(c));
    doc.buffer.SelectWordAt({0, 2}, word);
    EXPECT_EQ(doc.buffer.SelectedText(), "td");
    doc.buffer.SelectWordAt({0, 9}, word);
    EXPECT_EQ(doc.buffer.SelectedText(), "def");
    // Byte 7 is the "_" itself, which is in no word, so the word ending there is taken and not
    // "def" after it.
    doc.buffer.SelectWordAt({0, 7}, word);
    EXPECT_EQ(doc.buffer.SelectedText(), "abc") << "just after a word means the word";
}

TEST(EditBuffer, WordCommandsReadLettersInTheDocumentsEncoding) {
    const TWordChars letters = CaretWordChars(nullptr);
    for (const TTextEncoding encoding : AllEncodings) {
        if (encoding == TTextEncoding::Windows1252) continue;  // it holds no Cyrillic
        SCOPED_TRACE(EncodingName(encoding));
        const auto bytes = [&](std::string_view utf8) { return EncodeUtf8(encoding, utf8); };
        const int first = 4;
        // Where the first word ends depends on the encoding: its ten letters take 20 bytes in
        // UTF-8, so it ends at 24, while one byte a letter would give 14. The tag before it takes
        // 4 bytes in each encoding tried.
        const int firstEnd = static_cast<int>(bytes("<h1>Справочная").size());
        const int second = firstEnd + 1;
        Document doc({bytes("<h1>Справочная страница")});
        // The line already holds encoded bytes; setting the encoding changes how they are read and
        // leaves them as they are.
        doc.store.SetEncoding(encoding);
        doc.buffer.MoveCaret({0, first}, false);
        doc.buffer.MoveWordRight(letters, false);
        EXPECT_EQ(doc.buffer.Caret(), (TBufferCoord{0, second}));
        doc.buffer.MoveCaret({0, static_cast<int>(doc.store.GetLine(0).size())}, false);
        doc.buffer.MoveWordLeft(letters, false);
        EXPECT_EQ(doc.buffer.Caret(), (TBufferCoord{0, second}));
        // In UTF-8 this is the second byte of the first letter, so the command has to find the
        // character before it can find the word.
        doc.buffer.SelectWordAt({0, first + 1}, letters);
        EXPECT_EQ(doc.buffer.SelectedText(), bytes("Справочная"));
        doc.buffer.MoveCaret({0, firstEnd}, false);
        doc.buffer.DeleteLastWord(letters);
        EXPECT_EQ(doc.store.GetLine(0), bytes("<h1> страница"));
    }
}

TEST(EditBuffer, ResetEmptiesBothHistoriesAndGoesHome) {
    Document doc({"ab"});
    doc.buffer.MoveCaret({0, 2}, false);
    doc.buffer.Type("c");
    doc.buffer.Type("d");
    // Puts the typing into the redo history, so that Reset has something there to drop.
    doc.buffer.Undo();
    // The store is emptied first, so the caret and the recorded changes now refer to text that is
    // gone, and Reset has to let go of them.
    doc.store.Clear();
    doc.buffer.Reset();
    EXPECT_FALSE(doc.buffer.UndoHistory().CanUndo());
    EXPECT_FALSE(doc.buffer.UndoHistory().CanRedo());
    EXPECT_EQ(doc.buffer.Caret(), (TBufferCoord{0, 0}));
    EXPECT_TRUE(doc.buffer.Selection().IsEmpty());
}

}  // namespace

// A change of many lines, applied as blocks: what it leaves, and that undo
// and redo give back the exact bytes and the store's emptiness.
struct BlockCase {
    const char* name;
    std::vector<std::string> lines;
    TSelection selection;
    std::string pasted;
    // The mode handed to Paste with the text; the selection carries a mode of its own.
    TSelectionMode shape;
    std::vector<std::string> after;
    TBufferCoord caretAfter;
};

TSelection Selected(TBufferCoord anchor, TBufferCoord caret, TSelectionMode mode = smNormal) {
    TSelection selection;
    selection.SetMode(mode);
    selection.Select(anchor, caret);
    return selection;
}

// A last piece without a break joins the text after the caret: pasting "x \ny\t\nz " at byte 1 of
// "ab" trims the first two lines, but keeps the blank after z, which now stands before the b, as
// "z b". Whole lines in line mode split nothing. Over a line selection they replace its lines and
// the caret ends on the last new one; with no selection they go in above the caret's line, and the
// caret stays with that line, at its start.
const BlockCase BlockCases[] = {
    {"text ending in a break, inside a line",
     {"ab", "cd"},
     Selected({0, 1}, {0, 1}),
     "x\ny\nz\n",
     smNormal,
     {"ax", "y", "z", "b", "cd"},
     {3, 0}},
    {"text not ending in a break, inside a line",
     {"ab", "cd"},
     Selected({0, 1}, {0, 1}),
     "x\ny\nz",
     smNormal,
     {"ax", "y", "zb", "cd"},
     {2, 1}},
    {"lines at a line's start go in before it",
     {"ab", "cd"},
     Selected({1, 0}, {1, 0}),
     "x\ny\n",
     smNormal,
     {"ab", "x", "y", "cd"},
     {3, 0}},
    {"into an empty document", {}, Selected({0, 0}, {0, 0}), "x\ny", smNormal, {"x", "y"}, {1, 1}},
    {"over the whole document, fewer lines",
     {"a", "b", "c", "d"},
     Selected({0, 0}, {3, 1}),
     "x\ny",
     smNormal,
     {"x", "y"},
     {1, 1}},
    {"over the whole document, more lines",
     {"a", "b"},
     Selected({0, 0}, {1, 1}),
     "p\nq\nr\ns",
     smNormal,
     {"p", "q", "r", "s"},
     {3, 1}},
    {"CR LF and CR from another program are breaks",
     {"ab"},
     Selected({0, 1}, {0, 1}),
     "x\r\ny\rz",
     smNormal,
     {"ax", "y", "zb"},
     {2, 1}},
    {"trailing blanks go from every line but the last",
     {"ab"},
     Selected({0, 1}, {0, 1}),
     "x \ny\t\nz ",
     smNormal,
     {"ax", "y", "z b"},
     {2, 2}},
    {"blanks at the caret's end of the head are trimmed too",
     {"a  ", "b"},
     Selected({0, 3}, {0, 3}),
     "\nx\n",
     smNormal,
     {"a", "x", "", "b"},
     {2, 0}},
    {"whole lines over selected lines in line mode",
     {"a", "b", "c"},
     Selected({0, 0}, {1, 0}, smLine),
     "x\ny\nz\n",
     smLine,
     {"x", "y", "z", "c"},
     {2, 1}},
    {"whole lines before the caret line",
     {"a", "b"},
     Selected({1, 1}, {1, 1}),
     "x\ny\n",
     smLine,
     {"a", "x", "y", "b"},
     {3, 0}},
};

TEST(EditBuffer, BlocksOfLinesPasteUndoAndRedoExactly) {
    for (const BlockCase& c : BlockCases) {
        SCOPED_TRACE(c.name);
        Document doc(c.lines);
        doc.buffer.Options.TrimTrailingSpaces = true;
        doc.buffer.Select(c.selection.Anchor(), c.selection.Caret());
        doc.buffer.SetSelectionMode(c.selection.Mode());
        doc.buffer.Paste(c.pasted, c.shape);
        EXPECT_EQ(LinesOf(doc.store), c.after);
        EXPECT_EQ(doc.buffer.Caret(), c.caretAfter);
        doc.buffer.Undo();
        EXPECT_EQ(LinesOf(doc.store), c.lines) << "an empty store is empty again";
        // Undo brings back the selection the paste replaced, not just a caret.
        EXPECT_EQ(doc.buffer.Selection().Anchor(), c.selection.Anchor());
        EXPECT_EQ(doc.buffer.Selection().Caret(), c.selection.Caret());
        doc.buffer.Redo();
        EXPECT_EQ(LinesOf(doc.store), c.after);
        EXPECT_EQ(doc.buffer.Caret(), c.caretAfter);
    }
}

// The records a block change keeps are the ones whose text stays: their
// range slots and objects go with them, and the new lines wait for a scan.
TEST(EditBuffer, BlockChangesKeepTheRecordsOfTheLinesTheyKeep) {
    Document doc({"ab", "cd"});
    // The two numbers only mark the records, so that a range found later tells which of the old
    // lines it came with.
    doc.store.SetLineRange(0, 40);
    doc.store.SetLineRange(1, 41);
    doc.buffer.MoveCaret({1, 0}, false);
    doc.buffer.Paste("x\ny\n");
    EXPECT_EQ(doc.store.LineRange(3), 41) << "a break at a line's start moves the line down";
    EXPECT_EQ(doc.store.LineRange(1), NullRange);
    EXPECT_EQ(doc.store.LineRange(2), NullRange);

    doc.buffer.MoveCaret({0, 1}, false);
    doc.buffer.Paste("p\nq");
    EXPECT_EQ(LinesOf(doc.store), (std::vector<std::string>{"ap", "qb", "x", "y", "cd"}));
    EXPECT_EQ(doc.store.LineRange(0), 40) << "the split line keeps its record";
    EXPECT_EQ(doc.store.LineRange(1), NullRange);
    EXPECT_EQ(doc.store.LineRange(4), 41);
}

struct LongLineBreakCase {
    const char* name;
    TBufferCoord caret;
    // The line that ends up holding the long line's first byte, which must
    // still lie where it lay.
    int headLine;
    std::vector<std::string> after;
};

TEST(EditBuffer, LineBreaksInALongLineLeaveItsBytesWhereTheyLieAndRecordOnlyTheChange) {
    const std::string longLine = std::string(100000, 'a') + "<p>  ";
    const int end = static_cast<int>(longLine.size());
    // The line without its two final blanks. A break after those blanks removes them, while a
    // break before them carries them to the new line, where they stay.
    const std::string trimmed = longLine.substr(0, end - 2);
    const LongLineBreakCase cases[] = {
        {"at its end, after blanks that go", {0, end}, 0, {trimmed, "", "next"}},
        {"after its last letter", {0, end - 2}, 0, {trimmed, "  ", "next"}},
        {"in its middle",
         {0, 50000},
         0,
         {longLine.substr(0, 50000), longLine.substr(50000), "next"}},
        {"at its start", {0, 0}, 1, {"", longLine, "next"}},
    };
    for (const LongLineBreakCase& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc({longLine, "next"});
        doc.buffer.Options.TrimTrailingSpaces = true;
        // Kept for its address alone: an equal pointer after the break shows that the long text
        // was not copied elsewhere.
        const char* bytes = doc.store.GetLine(0).data();
        doc.buffer.MoveCaret(c.caret, false);
        doc.buffer.LineBreak();
        EXPECT_EQ(LinesOf(doc.store), c.after);
        EXPECT_EQ(doc.store.GetLine(c.headLine).data(), bytes);
        const TEditChange& change = doc.buffer.UndoHistory().NextUndo()->front();
        // For the break in the middle, a record holding the tail would count 50005 bytes. The
        // reference points into the history, so it is read before Undo changes that.
        EXPECT_LT(change.Removed.size() + change.Inserted.size(), 10u)
            << "the record holds what changed, not the line";
        doc.buffer.Undo();
        EXPECT_EQ(LinesOf(doc.store), (std::vector<std::string>{longLine, "next"}));
        EXPECT_EQ(doc.buffer.Caret(), c.caret);
        doc.buffer.Redo();
        EXPECT_EQ(LinesOf(doc.store), c.after);
    }
}

TEST(EditBuffer, TheHistoryHoldsAnInsertedTextOnlyWhileItIsUndone) {
    Document doc({"ab", "cd"});
    doc.buffer.Options.TrimTrailingSpaces = true;
    doc.buffer.MoveCaret({0, 1}, false);
    doc.buffer.Paste("x  \ny\t\nz");
    const std::vector<std::string> pasted{"ax", "y", "zb", "cd"};
    EXPECT_EQ(LinesOf(doc.store), pasted);
    const TEditChange& done = doc.buffer.UndoHistory().NextUndo()->front();
    // While the change is done, its text can be read from the store. Undo takes it out of there,
    // so the record has to hold it until Redo puts it back. The second undo below shows that the
    // text is found again after the record has let it go.
    EXPECT_TRUE(done.Inserted.empty()) << "the text lies in the store";
    // The trimmed text is "x\ny\nz": three letters and two breaks.
    EXPECT_EQ(done.InsertedSize, 5u) << "trimmed blanks are not counted";
    doc.buffer.Undo();
    EXPECT_EQ(LinesOf(doc.store), (std::vector<std::string>{"ab", "cd"}));
    EXPECT_EQ(doc.buffer.UndoHistory().NextRedo()->front().Inserted, "x\ny\nz");
    doc.buffer.Redo();
    EXPECT_EQ(LinesOf(doc.store), pasted);
    EXPECT_TRUE(doc.buffer.UndoHistory().NextUndo()->front().Inserted.empty());
    doc.buffer.Undo();
    EXPECT_EQ(LinesOf(doc.store), (std::vector<std::string>{"ab", "cd"}));
}

TEST(EditBuffer, TypingOverEverythingUndoesToTheSameBytes) {
    // Each line has something a careless restore would change: a stray byte, no text at all, a CR
    // at the end, or only blanks. A paste with these options would trim the blanks and split at
    // the CR; undo must do neither.
    const std::vector<std::string> lines{"<p>a \xFF", "", "b\r", "  "};
    Document doc(lines);
    doc.buffer.Options.TrimTrailingSpaces = true;
    doc.buffer.SelectAll();
    doc.buffer.Type("x");
    EXPECT_EQ(LinesOf(doc.store), std::vector<std::string>{"x"});
    doc.buffer.Undo();
    EXPECT_EQ(LinesOf(doc.store), lines) << "no blank trimmed, no CR taken for a break";
    EXPECT_EQ(doc.buffer.SelectedText(), "<p>a \xFF\n\nb\r\n  ");
    doc.buffer.Redo();
    EXPECT_EQ(LinesOf(doc.store), std::vector<std::string>{"x"});
}

// One undo step: an optional caret move, which ends any group, then keys:
// "\b" is Backspace, "\x7F" Delete, anything else is typed.
struct InLineStep {
    // When unset, the step goes on from where the last one left the caret, and only a change in
    // the kind of key separates the two.
    std::optional<TBufferCoord> moveTo;
    std::vector<std::string> keys;
};

struct InLineCase {
    const char* name;
    std::string line;
    // Equal to the caret when nothing is selected.
    TBufferCoord anchor;
    TBufferCoord caret;
    bool overwrite;
    std::vector<InLineStep> steps;
    std::string after;
};

// In the click case, "xy" is typed at the end, then z at byte 1, which leaves the caret at 2. The
// click at byte 2 moves nothing, yet the w after it must be a step of its own, giving three steps
// and "azwbcdefxy". In the combining mark case the mark arrives as a separate key and still
// belongs to the same step as the letters around it.
const InLineCase InLineCases[] = {
    {"Cyrillic typed at the line's end",
     "ab",
     {0, 2},
     {0, 2},
     false,
     {{{}, {"\xD0\xBF", "\xD1\x80", "x"}}},
     "ab\xD0\xBF\xD1\x80x"},
    {"typing over a selection", "abcdef", {0, 1}, {0, 4}, false, {{{}, {"X", "Y"}}}, "aXYef"},
    {"overwriting two-byte letters",
     "a\xD0\xBF\xD1\x80z",
     {0, 1},
     {0, 1},
     true,
     {{{}, {"x", "y", "w"}}},
     "axyw"},
    {"backspaces over two-byte letters",
     "a\xD0\xBF\xD1\x80z",
     {0, 5},
     {0, 5},
     false,
     {{{}, {"\b", "\b"}}},
     "az"},
    {"deletes at one place", "abcd", {0, 1}, {0, 1}, false, {{{}, {"\x7F", "\x7F"}}}, "ad"},
    {"a combining mark joins the letter before it",
     "ab",
     {0, 1},
     {0, 1},
     false,
     {{{}, {"e", "\xCC\x81", "z"}}},
     "ae\xCC\x81zb"},
    {"typing in the virtual space pads first",
     "ab",
     {0, 4},
     {0, 4},
     false,
     {{{}, {"x", "y"}}},
     "ab  xy"},
    {"a click where the caret already is breaks the group",
     "abcdef",
     {0, 6},
     {0, 6},
     false,
     {{{}, {"x", "y"}}, {{{0, 1}}, {"z"}}, {{{0, 2}}, {"w"}}},
     "azwbcdefxy"},
    {"backspace after typing is a step of its own",
     "abc",
     {0, 3},
     {0, 3},
     false,
     {{{}, {"x", "y"}}, {{}, {"\b"}}},
     "abcx"},
};

// The selection is compared along with the text, so an undo that restores the bytes but loses the
// anchor fails.
struct BufferState {
    std::vector<std::string> lines;
    TSelection selection;
    bool operator==(const BufferState&) const = default;
};

TEST(EditBuffer, UndoAndRedoOfEditsInALineRestoreBytesCaretAndSelection) {
    for (const InLineCase& c : InLineCases) {
        SCOPED_TRACE(c.name);
        Document doc({c.line, "second"});
        doc.buffer.Options.InsertMode = !c.overwrite;
        doc.buffer.Select(c.anchor, c.caret);
        const auto state = [&] { return BufferState{LinesOf(doc.store), doc.buffer.Selection()}; };
        std::vector<BufferState> before, after;
        for (const InLineStep& step : c.steps) {
            if (step.moveTo) doc.buffer.MoveCaret(*step.moveTo, false);
            // Taken after the click and before the keys: undo has to return the caret to where the
            // step's first key found it, not to where it stood before the click.
            before.push_back(state());
            for (const std::string& key : step.keys) {
                if (key == "\b")
                    doc.buffer.DeleteLastChar();
                else if (key == "\x7F")
                    doc.buffer.DeleteChar();
                else
                    doc.buffer.Type(key);
            }
            after.push_back(state());
        }
        EXPECT_EQ(doc.store.GetLine(0), c.after);
        // The loops below match each undo and redo with one snapshot, so with a different number
        // of steps they would compare the wrong states.
        ASSERT_EQ(doc.buffer.UndoHistory().UndoCount(), static_cast<int>(c.steps.size()));
        // The index is unsigned, so it is tested before it is lowered; a test for i >= 0 would
        // never end the loop.
        for (size_t i = c.steps.size(); i-- > 0;) {
            doc.buffer.Undo();
            EXPECT_EQ(state(), before[i]) << "undoing step " << i;
        }
        for (size_t i = 0; i < c.steps.size(); ++i) {
            doc.buffer.Redo();
            EXPECT_EQ(state(), after[i]) << "redoing step " << i;
        }
    }
}
