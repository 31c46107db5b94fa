#include "UndoStack.h"

#include <utility>

bool TUndoStack::Joins(const TEditChange& change) const {
    if (!fGroupOpen || fUndo.empty()) return false;
    const TEditChange& last = fUndo.back().back();
    return last.Kind == change.Kind && change.Kind != TChangeKind::Other &&
           last.SelectionAfter.Caret() == change.SelectionBefore.Caret();
}

void TUndoStack::Record(TEditChange change, bool grouping) {
    fRedo.clear();
    const bool inCompound = fCompoundDepth > 0 && std::exchange(fCompoundRecorded, true);
    if (inCompound || (grouping && Joins(change))) {
        fUndo.back().push_back(std::move(change));
    } else {
        fUndo.push_back(TUndoStep{std::move(change)});
        if (static_cast<int>(fUndo.size()) > fMaxUndo) fUndo.pop_front();
    }
    fGroupOpen = true;
}

const TUndoStep& TUndoStack::TakeUndo() {
    fRedo.push_back(std::move(fUndo.back()));
    fUndo.pop_back();
    fGroupOpen = false;
    return fRedo.back();
}

const TUndoStep& TUndoStack::TakeRedo() {
    fUndo.push_back(std::move(fRedo.back()));
    fRedo.pop_back();
    fGroupOpen = false;
    return fUndo.back();
}

void TUndoStack::Clear() {
    fUndo.clear();
    fRedo.clear();
    fGroupOpen = false;
    fCompoundRecorded = false;
}

void TUndoStack::BeginCompound() {
    if (fCompoundDepth++ == 0) fCompoundRecorded = false;
}

void TUndoStack::EndCompound(const TSelection& selectionAfter) {
    if (--fCompoundDepth > 0 || !fCompoundRecorded || fUndo.empty()) return;
    fUndo.back().back().SelectionAfter = selectionAfter;
}
