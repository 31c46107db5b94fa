#pragma once

#include <optional>

#include "LineChange.h"
#include "LineEdit.h"

// One change of a line store, as the store tells it once to every follower:
// what kind of change it was, how the line indexes moved, and, for bytes
// changed within one line, where in the line. A follower reads all it needs
// from this one value and pairs nothing up with an earlier notice.
struct TTextChange {
    enum TKind {
        // Lines appended, or blank lines put in, from Lines.Index on.
        Added,
        // Lines put in before Lines.Index by an insertion of the store's own.
        Inserted,
        // Lines removed from Lines.Index on.
        Deleted,
        // The text of line Lines.Index changed; Edit says where, unless the
        // whole text was replaced.
        Replaced,
        // Every line went.
        Cleared
    };

    TKind Kind = Replaced;
    TLineChange Lines;
    // Set for bytes changed within the line: the bytes outside Edit are the
    // line's old bytes, so what was kept about them still holds.
    std::optional<TLineEdit> Edit;

    int Index() const { return Lines.Index; }
};
