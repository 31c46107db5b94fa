/*
 * Keeps done and undone changes as steps on two stacks and moves whole steps between them. A new
 * change is folded into the newest record, added to the newest step, or given a step of its own,
 * as the open group, the compound state and the change's place decide.
 */
#include "UndoStack.h"

#include <algorithm>
#include <utility>

TBufferCoord CoordAfter(TBufferCoord start, std::string_view text) {
    const size_t lastBreak = text.rfind('\n');
    if (lastBreak == std::string_view::npos)
        return {start.Line, start.Byte + static_cast<int>(text.size())};
    const auto breaks = std::count(text.begin(), text.end(), '\n');
    return {start.Line + static_cast<int>(breaks), static_cast<int>(text.size() - lastBreak - 1)};
}

bool JoinChange(TEditChange& last, const TEditChange& next) {
    if (last.Kind != next.Kind || next.MadeFirstLine) return false;
    const bool deletions = last.InsertedSize == 0 && next.InsertedSize == 0;
    if (next.Start == last.InsertedEnd) {
        last.Removed += next.Removed;
        last.InsertedEnd = next.InsertedEnd;
        last.InsertedSize += next.InsertedSize;
    } else if (deletions && CoordAfter(next.Start, next.Removed) == last.Start) {
        // Backspace takes "c" at byte 2, then "b" at byte 1: the later text goes in front, giving
        // "bc" at byte 1.
        last.Removed.insert(0, next.Removed);
        last.Start = next.Start;
        last.InsertedEnd = next.Start;
    } else if (deletions && next.Start == last.Start) {
        last.Removed += next.Removed;
    } else {
        return false;
    }
    last.SelectionAfter = next.SelectionAfter;
    return true;
}

bool TUndoStack::Joins(const TEditChange& change) const {
    if (!fGroupOpen || fUndo.empty()) return false;
    const TEditChange& last = fUndo.back().back();
    return last.Kind == change.Kind && change.Kind != TChangeKind::Other &&
           last.SelectionAfter.Caret() == change.SelectionBefore.Caret();
}

void TUndoStack::Record(TEditChange change, bool grouping) {
    fRedo.clear();
    // The first change of a compound finds the flag false and may still join an open group; later
    // ones find it true and go to the newest step whatever their kind.
    const bool inCompound = fCompoundDepth > 0 && std::exchange(fCompoundRecorded, true);
    if (inCompound || (grouping && Joins(change))) {
        if (!JoinChange(fUndo.back().back(), change)) fUndo.back().push_back(std::move(change));
    } else {
        // Not TUndoStep{change}: a list initialiser copies, and a change may
        // hold a whole file.
        fUndo.emplace_back().push_back(std::move(change));
        if (static_cast<int>(fUndo.size()) > fMaxUndo) fUndo.pop_front();
    }
    fGroupOpen = true;
}

TUndoStep& TUndoStack::TakeUndo() {
    fRedo.push_back(std::move(fUndo.back()));
    fUndo.pop_back();
    fGroupOpen = false;
    return fRedo.back();
}

TUndoStep& TUndoStack::TakeRedo() {
    // This cannot pass the limit: the step came from the undo history, and recording anything
    // since would have emptied the redo history.
    fUndo.push_back(std::move(fRedo.back()));
    fRedo.pop_back();
    fGroupOpen = false;
    return fUndo.back();
}

void TUndoStack::Clear() {
    fUndo.clear();
    fRedo.clear();
    fGroupOpen = false;
    // Within an open compound, the next change must start a step, as there is none left to join.
    fCompoundRecorded = false;
}

void TUndoStack::BeginCompound() {
    if (fCompoundDepth++ == 0) fCompoundRecorded = false;
}

void TUndoStack::EndCompound(const TSelection& selectionAfter) {
    if (--fCompoundDepth > 0 || !fCompoundRecorded || fUndo.empty()) return;
    fUndo.back().back().SelectionAfter = selectionAfter;
}
