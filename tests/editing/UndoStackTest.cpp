/*
 * Checks how change records merge into one and how an undo stack groups, limits and hands them
 * back, with plain strings in place of a document. The join tests build records with Made, carry
 * them out through Replaced, and compare the text the joined record gives with the text its parts
 * gave one after the other. A record built here holds only the size and end of its inserted text,
 * so those bytes are read back from the text the change left. The stack tests use no text: Typed
 * supplies one-byte records, and their kinds, places and selections are what the assertions look
 * at.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "CoordPrinter.h"
#include "UndoStack.h"

namespace {

// Offset of place in text whose lines are joined by '\n'.
size_t OffsetOf(const std::string& text, TBufferCoord place) {
    // Each pass lands just past the next break, so {1, 2} in "ab\n  z" is 3 + 2 = 5. The line must
    // exist: a failed find returns npos, and adding 1 wraps that to 0, back at the front of the
    // text.
    size_t offset = 0;
    for (int line = 0; line < place.Line; ++line) offset = text.find('\n', offset) + 1;
    return offset + place.Byte;
}

// text with removed, at start, replaced by inserted, checking that the bytes
// said removed are the ones there.
std::string Replaced(std::string text, TBufferCoord start, const std::string& removed,
                     const std::string& inserted) {
    // A mismatch is reported without stopping, so the caller still gets a text and the test goes
    // on to its own comparison.
    const size_t at = OffsetOf(text, start);
    EXPECT_EQ(text.substr(at, removed.size()), removed);
    return text.replace(at, removed.size(), inserted);
}

// A change as recorded once made, and the text it inserted, which the record
// leaves to the document.
struct TMade {
    TEditChange change;
    std::string inserted;
};

// CoordAfter walks the inserted text from start: "\n  " put at {0, 2} ends at {1, 2}, and an empty
// text ends where it began. The size is read before inserted is moved into the result.
TMade Made(TChangeKind kind, TBufferCoord start, std::string removed, std::string inserted) {
    TEditChange change;
    change.Kind = kind;
    change.Start = start;
    change.Removed = std::move(removed);
    change.InsertedEnd = CoordAfter(start, inserted);
    change.InsertedSize = inserted.size();
    return {change, std::move(inserted)};
}

std::string Applied(const std::string& text, const TMade& made) {
    return Replaced(text, made.change.Start, made.change.Removed, made.inserted);
}

// What change inserted, read from the text it left, as undo reads it.
std::string InsertedIn(const std::string& text, const TEditChange& change) {
    // Both places are looked up in the text as the change left it. A later edit before InsertedEnd
    // would shift the slice, so the record must cover every change made so far.
    const size_t begin = OffsetOf(text, change.Start);
    return text.substr(begin, OffsetOf(text, change.InsertedEnd) - begin);
}

// The second change's place and removed bytes refer to the text after the first. In "delete on"
// both start at {0, 0}, because taking "a" away moves "b" to the front.
struct JoinCase {
    const char* name;
    std::string text;
    TMade first;
    TMade second;
    bool joins;
};

constexpr auto Typing = TChangeKind::Typing;
constexpr auto Back = TChangeKind::DeleteBack;
constexpr auto Forward = TChangeKind::DeleteForward;

// The joining rows show what touching means for each kind: typing starts at the last InsertedEnd,
// a backspace ends where the last one started, and a forward delete starts at the same place.
// "backspace after typing" has one kind throughout, yet starts at 3 where the typing ended at 4,
// so it stays apart.
const JoinCase JoinCases[] = {
    {"typing on", "abc", Made(Typing, {0, 3}, "", "x"), Made(Typing, {0, 4}, "", "y"), true},
    {"typing two-byte letters", "ab", Made(Typing, {0, 1}, "", "\xD0\xBF"),
     Made(Typing, {0, 3}, "", "\xD1\x80"), true},
    {"overwriting on", "abcd", Made(Typing, {0, 1}, "b", "X"), Made(Typing, {0, 2}, "c", "Y"),
     true},
    {"overwriting a two-byte letter", "a\xD0\xBF\xD1\x80", Made(Typing, {0, 1}, "\xD0\xBF", "x"),
     Made(Typing, {0, 2}, "\xD1\x80", "y"), true},
    {"typing after a break", "ab", Made(Typing, {0, 2}, "", "\n  "), Made(Typing, {1, 2}, "", "z"),
     true},
    {"backspace on", "abc", Made(Back, {0, 2}, "c", ""), Made(Back, {0, 1}, "b", ""), true},
    {"backspace over a break", "ab\ncd", Made(Back, {1, 0}, "c", ""), Made(Back, {0, 2}, "\n", ""),
     true},
    {"delete on", "abc", Made(Forward, {0, 0}, "a", ""), Made(Forward, {0, 0}, "b", ""), true},
    {"delete of a break", "a\nbc", Made(Forward, {0, 1}, "\n", ""), Made(Forward, {0, 1}, "b", ""),
     true},
    {"typing elsewhere", "abc", Made(Typing, {0, 3}, "", "x"), Made(Typing, {0, 1}, "", "y"),
     false},
    {"backspace after typing", "abc", Made(Typing, {0, 3}, "", "x"), Made(Typing, {0, 3}, "x", ""),
     false},
    {"a delete that does not touch the last", "abcd", Made(Forward, {0, 0}, "a", ""),
     Made(Forward, {0, 2}, "d", ""), false},
    {"kinds apart", "abc", Made(Back, {0, 2}, "c", ""), Made(Forward, {0, 1}, "b", ""), false},
};

TEST(JoinChange, TheJoinedChangeDoesWhatThePartsDidInOrder) {
    for (const JoinCase& c : JoinCases) {
        SCOPED_TRACE(c.name);
        TEditChange joined = c.first.change;
        // These selections fit no place in the short texts, so finding them in the joined record
        // proves they were carried over and not worked out from the change.
        joined.SelectionBefore.MoveTo({7, 7});
        TEditChange second = c.second.change;
        second.SelectionAfter.MoveTo({9, 9});
        // On success the first argument becomes the joined record, hence the copy. For rows that
        // must not join, the answer alone is checked.
        ASSERT_EQ(JoinChange(joined, second), c.joins);
        if (!c.joins) continue;
        const std::string after = Applied(Applied(c.text, c.first), c.second);
        const std::string inserted = InsertedIn(after, joined);
        EXPECT_EQ(joined.InsertedSize, inserted.size());
        // For "overwriting on" the joined record starts at {0, 1}, removes "bc" and finds "XY"
        // inserted, which turns "abcd" into "aXYd" just as the two parts do.
        EXPECT_EQ(Replaced(c.text, joined.Start, joined.Removed, inserted), after)
            << "the joined change does what the parts did";
        EXPECT_EQ(Replaced(after, joined.Start, inserted, joined.Removed), c.text)
            << "undone, the text is back";
        EXPECT_EQ(joined.SelectionBefore.Caret(), (TBufferCoord{7, 7})) << "the first's";
        EXPECT_EQ(joined.SelectionAfter.Caret(), (TBufferCoord{9, 9})) << "the second's";
    }
}

// Random runs of changes, each made to carry on from the last in one of the
// three ways that join: the record after the run does what the run did.
TEST(JoinChange, ARunOfJoinedChangesEqualsTheRunAppliedInOrder) {
    std::mt19937 random(7);
    const auto pick = [&](int below) { return static_cast<int>(random() % below); };
    const auto someBytes = [&](int most) {
        // The two bytes of the Cyrillic letter are drawn separately, so halves of a letter turn up
        // too: joining has to work on bytes, not on whole characters.
        static const std::string alphabet = "ab\n\t\xD0\xBF";
        std::string bytes;
        for (int n = pick(most + 1); n > 0; --n) bytes += alphabet[pick(alphabet.size())];
        return bytes;
    };
    for (int run = 0; run < 300; ++run) {
        SCOPED_TRACE(run);
        // The forty digits keep the first place, 29 at most, inside the text even when the random
        // part is empty. Six backspace steps move left by at most 12 bytes, so offset never falls
        // below 8.
        std::string text = someBytes(40) + "0123456789012345678901234567890123456789";
        const std::string start = text;
        // The cast needs the kinds numbered 0 to 2 to be the three that join; another kind among
        // them would fail the assertion in the loop.
        const TChangeKind kind = static_cast<TChangeKind>(pick(3));
        // The first change, somewhere in the middle.
        const size_t at = 20 + pick(10);
        // Captures text by reference, so a place is reckoned in the text as it stands at the call.
        // It has to be asked for before the change is applied.
        const auto coordOf = [&](size_t offset) {
            TBufferCoord place;
            for (size_t i = 0; i < offset; ++i) {
                if (text[i] == '\n') {
                    ++place.Line;
                    place.Byte = 0;
                } else {
                    ++place.Byte;
                }
            }
            return place;
        };
        size_t offset = at;
        size_t length = kind == Typing ? 0 : 1 + pick(3);
        std::string inserted = kind == Typing ? someBytes(3) : "";
        const TMade first = Made(kind, coordOf(offset), text.substr(offset, length), inserted);
        TEditChange record = first.change;
        text = Applied(text, first);
        for (int step = 0; step < 6; ++step) {
            if (kind == Typing) {
                // inserted still holds the previous step's text here, and its length leads to
                // where that step ended. Drawing the new text first would leave a gap or an
                // overlap, and the changes would not join.
                offset += inserted.size();
                length = pick(2);
                inserted = someBytes(3);
            } else {
                length = 1 + pick(2);
                // A backspace run moves left by what it is about to remove, so its bytes end where
                // the last removal began. A forward run keeps its offset, since the following text
                // closes up to it.
                if (kind == Back) offset -= length;
            }
            const TMade next = Made(kind, coordOf(offset), text.substr(offset, length), inserted);
            text = Applied(text, next);
            ASSERT_TRUE(JoinChange(record, next.change));
        }
        const std::string joinedInserted = InsertedIn(text, record);
        EXPECT_EQ(record.InsertedSize, joinedInserted.size());
        EXPECT_EQ(Replaced(start, record.Start, record.Removed, joinedInserted), text);
    }
}

// One byte typed at from on the first line, with the caret before and after it. Typed(i) ends
// exactly where Typed(i + 1) starts, so successive numbers touch and a skipped number is a caret
// jump.
TEditChange Typed(int from, TChangeKind kind = TChangeKind::Typing) {
    TEditChange change;
    change.Kind = kind;
    change.Start = {0, from};
    change.InsertedEnd = {0, from + 1};
    change.InsertedSize = 1;
    change.SelectionBefore.MoveTo({0, from});
    change.SelectionAfter.MoveTo({0, from + 1});
    return change;
}

TEST(UndoStack, GroupsARunOfOneKindOnlyWhenAsked) {
    TUndoStack grouped;
    TUndoStack single;
    for (int i = 0; i < 3; ++i) {
        grouped.Record(Typed(i), true);
        single.Record(Typed(i), false);
    }
    EXPECT_EQ(grouped.UndoCount(), 1);
    const TUndoStep step = grouped.TakeUndo();
    ASSERT_EQ(step.size(), 1u) << "a run of typing is one record";
    EXPECT_EQ(step.front().InsertedEnd, (TBufferCoord{0, 3}));
    EXPECT_EQ(step.front().InsertedSize, 3u);
    EXPECT_EQ(step.front().SelectionBefore.Caret(), (TBufferCoord{0, 0}));
    EXPECT_EQ(step.front().SelectionAfter.Caret(), (TBufferCoord{0, 3}));
    EXPECT_EQ(single.UndoCount(), 3);
}

// Four steps remain: the first typing, the line break, the typing at 5 and 6 together, and the
// typing at 7, which touches the one before it but follows BreakGroup.
TEST(UndoStack, BreaksGroupsOnKindCaretJumpAndExplicitBreak) {
    TUndoStack stack;
    stack.Record(Typed(0), true);
    stack.Record(Typed(1, TChangeKind::LineBreak), true);
    stack.Record(Typed(5), true);  // the caret moved in between
    stack.Record(Typed(6), true);
    stack.BreakGroup();
    stack.Record(Typed(7), true);
    EXPECT_EQ(stack.UndoCount(), 4);
}

// The starts are 0, 10, 20, 30 and 40. With a limit of 3 the first two drop out, so the third undo
// yields the one at 20 and nothing is left after it.
TEST(UndoStack, KeepsAtMostTheLimitAndForgetsTheOldest) {
    TUndoStack stack(3);
    for (int i = 0; i < 5; ++i) stack.Record(Typed(i * 10), false);
    ASSERT_EQ(stack.UndoCount(), 3);
    stack.TakeUndo();
    stack.TakeUndo();
    EXPECT_EQ(stack.TakeUndo().front().Start.Byte, 20);
    EXPECT_FALSE(stack.CanUndo());
}

// The second record equals the one undone, and redo is emptied all the same: recording counts, not
// whether the change differs.
TEST(UndoStack, NewChangeEmptiesRedo) {
    TUndoStack stack;
    stack.Record(Typed(0), false);
    stack.TakeUndo();
    EXPECT_TRUE(stack.CanRedo());
    stack.Record(Typed(0), false);
    EXPECT_FALSE(stack.CanRedo());
}

TEST(UndoStack, CompoundMakesOneStepThatEndsWithTheLastSelection) {
    TUndoStack stack;
    stack.Record(Typed(0), true);
    stack.BeginCompound();
    stack.Record(Typed(9, TChangeKind::Other), true);
    stack.BeginCompound();
    stack.Record(Typed(20), true);  // neither kind nor caret would group it
    // Closing the inner compound neither ends the step nor settles its selection. The record at 20
    // stays in the step opened at 9, and the empty selection given here is replaced by the outer
    // one.
    stack.EndCompound(TSelection{});
    TSelection final;
    final.Select({0, 1}, {0, 4});
    stack.EndCompound(final);
    ASSERT_EQ(stack.UndoCount(), 2) << "the typing before it stays a step of its own";
    const TUndoStep step = stack.TakeUndo();
    ASSERT_EQ(step.size(), 2u);
    EXPECT_EQ(step.back().SelectionAfter, final) << "the outermost end decides";
    EXPECT_EQ(step.front().SelectionBefore.Caret(), (TBufferCoord{0, 9}));
}

// With nothing recorded in between, EndCompound has no step of its own to finish. Writing its
// selection to the newest step would make that one end at {5, 5} instead of {0, 1}.
TEST(UndoStack, CompoundThatChangesNothingLeavesTheLastStepAlone) {
    TUndoStack stack;
    stack.Record(Typed(0), true);
    stack.BeginCompound();
    TSelection elsewhere;
    elsewhere.MoveTo({5, 5});
    stack.EndCompound(elsewhere);
    EXPECT_EQ(stack.TakeUndo().back().SelectionAfter.Caret(), (TBufferCoord{0, 1}));
}

}  // namespace
