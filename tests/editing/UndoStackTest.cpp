#include <gtest/gtest.h>

#include "CoordPrinter.h"
#include "UndoStack.h"

namespace {

TEditChange Typed(int from, TChangeKind kind = TChangeKind::Typing) {
    TEditChange change;
    change.Kind = kind;
    change.Start = {0, from};
    change.Inserted = "x";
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
    EXPECT_EQ(grouped.TakeUndo().size(), 3u);
    EXPECT_EQ(single.UndoCount(), 3);
}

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

TEST(UndoStack, KeepsAtMostTheLimitAndForgetsTheOldest) {
    TUndoStack stack(3);
    for (int i = 0; i < 5; ++i) stack.Record(Typed(i * 10), false);
    ASSERT_EQ(stack.UndoCount(), 3);
    stack.TakeUndo();
    stack.TakeUndo();
    EXPECT_EQ(stack.TakeUndo().front().Start.Byte, 20);
    EXPECT_FALSE(stack.CanUndo());
}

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
