#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "BufferCoord.h"
#include "Selection.h"

// What made a change; consecutive changes of one kind may undo as one step.
enum class TChangeKind { Typing, LineBreak, DeleteBack, DeleteForward, Other };

// One edit, told as the text it replaced: at Start, Removed gave way to the
// inserted text, which ends at InsertedEnd. Texts are raw line bytes joined by
// '\n', so undoing restores every byte, whether or not it is valid UTF-8. The
// selections around it are what undo and redo put back.
//
// While the change is done, its inserted text lies in the store and the record
// does not hold it again: a pasted file is kept once. Undoing the change reads
// the text into Inserted, as redo needs it; redoing it lets the text go.
struct TEditChange {
    TChangeKind Kind = TChangeKind::Other;
    TBufferCoord Start;
    std::string Removed;
    TBufferCoord InsertedEnd;
    std::size_t InsertedSize = 0;
    // The inserted text while the change is undone, empty while it is done.
    std::string Inserted;
    TSelection SelectionBefore;
    TSelection SelectionAfter;
    // The change gave an empty store its first line: undone, it leaves the
    // store empty again, not holding one empty line.
    bool MadeFirstLine = false;
};

// Where text inserted at start ends; its lines are joined by '\n'.
TBufferCoord CoordAfter(TBufferCoord start, std::string_view text);

// Folds next, made right after last, into last when it carries on exactly
// from it: text typed (or overwritten) where last's text ends, a deletion
// that ends where last's began, as Backspace makes, or one at last's place,
// as Delete makes. Applying the joined change does what applying last and
// then next did, and undoing it puts back the selection before last. Changes
// of different kinds stay apart. Both are done changes. Returns whether next
// was folded in.
bool JoinChange(TEditChange& last, const TEditChange& next);

// A step is what one undo takes back: one change, or a group of them.
using TUndoStep = std::vector<TEditChange>;

// The undo and redo histories of an editing area. The undo history keeps at
// most its limit of steps and forgets the oldest beyond it.
class TUndoStack {
  public:
    static constexpr int MaxUndo = 1024;

    explicit TUndoStack(int maxUndo = MaxUndo) : fMaxUndo(maxUndo) {}

    // With grouping on, a change joins the last step when it is of the same
    // kind and starts where the last one left the caret, unless a break came
    // between; within a step, a change that carries on from the one before
    // is folded into it, so a run of typing is one record however long.
    // Any new change empties the redo history.
    void Record(TEditChange change, bool grouping);
    // Ends the current group: the next change starts a step of its own.
    void BreakGroup() { fGroupOpen = false; }

    // Between these, every change after the first joins the step the first
    // one went to, so a command made of several changes undoes as one. They
    // nest; the outermost end gives the step's last change the selection the
    // command left, when the command changed anything.
    void BeginCompound();
    void EndCompound(const TSelection& selectionAfter);

    bool CanUndo() const { return !fUndo.empty(); }
    bool CanRedo() const { return !fRedo.empty(); }
    int UndoCount() const { return static_cast<int>(fUndo.size()); }
    // The steps that undo and redo would take next; nothing when there is none.
    const TUndoStep* NextUndo() const { return fUndo.empty() ? nullptr : &fUndo.back(); }
    const TUndoStep* NextRedo() const { return fRedo.empty() ? nullptr : &fRedo.back(); }

    // Moves the newest undo step to the redo history and returns it where it
    // now lies, not copied: a step may hold a whole file. The caller reverts
    // its changes, newest first, keeping the inserted texts they take out,
    // before it records anything.
    TUndoStep& TakeUndo();
    // Moves the newest redo step back to the undo history and returns it
    // there; the caller applies its changes, oldest first, and lets their
    // inserted texts go.
    TUndoStep& TakeRedo();

    void Clear();

  private:
    bool Joins(const TEditChange& change) const;

    std::deque<TUndoStep> fUndo;
    std::vector<TUndoStep> fRedo;
    int fMaxUndo;
    bool fGroupOpen = false;
    int fCompoundDepth = 0;
    bool fCompoundRecorded = false;
};
