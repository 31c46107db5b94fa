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

TUndoStep TUndoStack::TakeUndo() {
    TUndoStep step = std::move(fUndo.back());
    fUndo.pop_back();
    fRedo.push_back(step);
    fGroupOpen = false;
    return step;
}

TUndoStep TUndoStack::TakeRedo() {
    TUndoStep step = std::move(fRedo.back());
    fRedo.pop_back();
    fUndo.push_back(step);
    fGroupOpen = false;
    return step;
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
