#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "CoordPrinter.h"
#include "TextBetween.h"
#include "TextChanges.h"

namespace {

using TLines = std::vector<std::string>;

TLines LinesOf(const TLineStore& store) {
    TLines lines;
    for (int i = 0; i < store.Count(); ++i) lines.emplace_back(store.GetLine(i));
    return lines;
}

void Fill(TLineStore& store, const TLines& lines) {
    for (const std::string& line : lines) store.Add(line);
}

TLines SplitAtBreaks(const std::string& text) {
    TLines lines(1);
    for (char byte : text) {
        if (byte == '\n')
            lines.emplace_back();
        else
            lines.back() += byte;
    }
    return lines;
}

void DropTrailingBlanks(std::string& line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
}

// What Apply must leave, worked out on plain strings rather than through the
// store: the text from start to end gives way to filler spaces and bytes, and
// with trim every line the change writes but its last loses its blanks.
TLines Expected(TLines lines, TBufferCoord start, TBufferCoord end, const std::string& bytes,
                bool trim) {
    if (lines.empty()) lines.emplace_back();
    const std::string& first = lines[start.Line];
    const std::string& last = lines[end.Line];
    const size_t head = std::min<size_t>(start.Byte, first.size());
    size_t tailFrom = std::min<size_t>(end.Byte, last.size());
    if (end.Line == start.Line) tailFrom = std::max(tailFrom, head);
    TLines written = SplitAtBreaks(first.substr(0, head) + std::string(start.Byte - head, ' ') +
                                   bytes + last.substr(tailFrom));
    if (trim)
        for (size_t i = 0; i + 1 < written.size(); ++i) DropTrailingBlanks(written[i]);
    lines.erase(lines.begin() + start.Line, lines.begin() + end.Line + 1);
    lines.insert(lines.begin() + start.Line, written.begin(), written.end());
    return lines;
}

// Blanks, a CR, a NUL, a two-byte letter and bytes that are no UTF-8 at all.
const std::string LineBytes = std::string("ab \t\r\0\xD0\xBF\xFF\x80", 10);

std::string Joined(const TLines& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i > 0 ? "\n" : "") + lines[i];
    return text;
}

// Follows the edits the changes tell on a copy of the text: each must find
// its removed bytes where it says, and leave the store's text.
class TEditFollower {
  public:
    TEditFollower(TTextChanges& changes, TLineStore& store)
        : fStore(store), fText(Joined(LinesOf(store))) {
        changes.OnEdit = [this](const TTextEdit& edit) { Follow(edit); };
    }

  private:
    void Follow(const TTextEdit& edit) {
        size_t at = 0;
        for (int line = 0; line < edit.Start.Line; ++line) at = fText.find('\n', at) + 1;
        at += edit.Start.Byte;
        ASSERT_LE(at + edit.Removed.size(), fText.size());
        ASSERT_EQ(fText.substr(at, edit.Removed.size()), edit.Removed) << "removed where told";
        fText.replace(at, edit.Removed.size(), TextBetween(fStore, edit.Start, edit.InsertedEnd));
        ASSERT_EQ(fText, Joined(LinesOf(fStore))) << "the edit told is the edit made";
    }

    const TLineStore& fStore;
    std::string fText;
};

// A change that is done, with the text before and after it.
struct TDone {
    TEditChange change;
    TLines before;
    TLines after;
};

// Random runs of changes on random documents, taken back and made again in
// any order undo and redo could take: each revert must give back the exact
// lines before its change, the store's emptiness included, and each reapply
// the exact lines its apply left. Each tells the edit it made, exactly.
TEST(TextChanges, RevertRestoresEveryByteAndReapplyGivesWhatApplyGave) {
    std::mt19937 random(20240611);
    const auto pick = [&](size_t below) { return static_cast<int>(random() % below); };
    const auto someBytes = [&](const std::string& alphabet, int most) {
        std::string bytes;
        for (int n = pick(most + 1); n > 0; --n) bytes += alphabet[pick(alphabet.size())];
        return bytes;
    };
    for (int run = 0; run < 400; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        TLineStore store;
        TLines start;
        // One document in five is an empty store.
        for (int n = pick(5); n > 0; --n) start.push_back(someBytes(LineBytes, 8));
        Fill(store, start);
        TTextChanges changes(store);
        const TEditFollower follower(changes, store);
        std::vector<TDone> done;
        std::vector<TDone> undone;
        for (int step = 0; step < 10; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            if (!undone.empty() && pick(3) == 0) {
                TDone again = std::move(undone.back());
                undone.pop_back();
                changes.Reapply(again.change);
                ASSERT_EQ(LinesOf(store), again.after);
                EXPECT_TRUE(again.change.Inserted.empty()) << "the store holds the text again";
                done.push_back(std::move(again));
            } else if (!done.empty() && pick(2) == 0) {
                TDone back = std::move(done.back());
                done.pop_back();
                changes.Revert(back.change);
                ASSERT_EQ(LinesOf(store), back.before);
                EXPECT_EQ(back.change.InsertedSize, back.change.Inserted.size());
                undone.push_back(std::move(back));
            } else {
                const TLines before = LinesOf(store);
                const int lineCount = std::max(store.Count(), 1);
                const int firstLine = pick(lineCount);
                const int lastLine = firstLine + pick(lineCount - firstLine);
                // Up to three bytes past each line's end, in the virtual space.
                TBufferCoord from{firstLine, pick(store.GetLine(firstLine).size() + 4)};
                TBufferCoord to{lastLine, pick(store.GetLine(lastLine).size() + 4)};
                if (to < from) std::swap(from, to);
                const std::string bytes = someBytes(LineBytes + "\n\n\n", 7);
                const bool trim = pick(2) == 0;
                SCOPED_TRACE(::testing::Message() << "apply " << from << " to " << to << " of "
                                                  << bytes.size() << " bytes, trim " << trim);
                TDone made{changes.Apply(from, to, bytes, trim), before, {}};
                made.after = LinesOf(store);
                ASSERT_EQ(made.after, Expected(before, from, to, bytes, trim));
                EXPECT_TRUE(made.change.Inserted.empty()) << "the text lies in the store";
                done.push_back(std::move(made));
                undone.clear();
            }
        }
        while (!done.empty()) {
            changes.Revert(done.back().change);
            done.pop_back();
        }
        EXPECT_EQ(LinesOf(store), start) << "taking back every change gives the start";
    }
}

// The record is what undo and the joining of typed changes read, so its
// places and sizes must be exact where the written text differs from the
// bytes given: filler spaces, trimmed blanks, an end past a line's end.
struct RecordCase {
    const char* name;
    TLines lines;
    TBufferCoord start;
    TBufferCoord end;
    std::string bytes;
    bool trim;
    TLines after;
    TBufferCoord recordStart;
    std::string removed;
    TBufferCoord insertedEnd;
    size_t insertedSize;
    bool madeFirstLine;
};

const RecordCase RecordCases[] = {
    {"nothing written into an empty store still makes its first line",
     {},
     {0, 0},
     {0, 0},
     "",
     false,
     {""},
     {0, 0},
     "",
     {0, 0},
     0,
     true},
    {"filler spaces are inserted text",
     {"ab"},
     {0, 4},
     {0, 6},
     "x",
     false,
     {"ab  x"},
     {0, 2},
     "",
     {0, 5},
     3,
     false},
    {"filler spaces lead a break past a line's end",
     {"ab", "cd"},
     {0, 3},
     {1, 1},
     "\n",
     false,
     {"ab ", "d"},
     {0, 2},
     "\nc",
     {1, 0},
     2,
     false},
    {"blanks of the head that trimming takes go with the change",
     {"a  ", "b"},
     {0, 3},
     {0, 3},
     "\nx",
     true,
     {"a", "x", "b"},
     {0, 1},
     "  ",
     {1, 1},
     2,
     false},
    {"trimmed blanks of the text are not counted",
     {"ab"},
     {0, 1},
     {0, 1},
     "x \t\ny",
     true,
     {"ax", "yb"},
     {0, 1},
     "",
     {1, 1},
     3,
     false},
    {"an end past its line's end means that end",
     {"ab", "cd", "e"},
     {0, 1},
     {1, 9},
     "",
     false,
     {"a", "e"},
     {0, 1},
     "b\ncd",
     {0, 1},
     0,
     false},
};

TEST(TextChanges, TheRecordTellsTheChangeAsWritten) {
    for (const RecordCase& c : RecordCases) {
        SCOPED_TRACE(c.name);
        TLineStore store;
        Fill(store, c.lines);
        TTextChanges changes(store);
        TEditChange change = changes.Apply(c.start, c.end, c.bytes, c.trim);
        EXPECT_EQ(LinesOf(store), c.after);
        EXPECT_EQ(change.Start, c.recordStart);
        EXPECT_EQ(change.Removed, c.removed);
        EXPECT_EQ(change.InsertedEnd, c.insertedEnd);
        EXPECT_EQ(change.InsertedSize, c.insertedSize);
        EXPECT_EQ(change.MadeFirstLine, c.madeFirstLine);
        changes.Revert(change);
        EXPECT_EQ(LinesOf(store), c.lines);
        changes.Reapply(change);
        EXPECT_EQ(LinesOf(store), c.after);
    }
}

}  // namespace
