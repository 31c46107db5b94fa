#pragma once

#include <algorithm>

#include "BufferCoord.h"

// How the text between the anchor and the caret is selected: as a stream of
// characters, as the rectangle of display columns they span, or as the whole
// lines they touch.
enum TSelectionMode { smNormal, smColumn, smLine };

// The caret and the anchor of the selection, with its mode: the selected text
// runs between them, whichever comes first, and is empty when they coincide.
// The mode outlives every move of the caret; only a mode command changes it.
class TSelection {
  public:
    TBufferCoord Caret() const { return fCaret; }
    TBufferCoord Anchor() const { return fAnchor; }
    TBufferCoord Begin() const { return std::min(fCaret, fAnchor); }
    TBufferCoord End() const { return std::max(fCaret, fAnchor); }
    bool IsEmpty() const { return fCaret == fAnchor; }
    TSelectionMode Mode() const { return fMode; }

    // Moves the caret and drops the selection.
    void MoveTo(TBufferCoord caret) { fCaret = fAnchor = caret; }
    // Moves the caret and keeps the anchor, so the selection follows.
    void ExtendTo(TBufferCoord caret) { fCaret = caret; }
    void Select(TBufferCoord anchor, TBufferCoord caret) {
        fAnchor = anchor;
        fCaret = caret;
    }
    void SetMode(TSelectionMode mode) { fMode = mode; }

    bool operator==(const TSelection&) const = default;

  private:
    TBufferCoord fCaret;
    TBufferCoord fAnchor;
    TSelectionMode fMode = smNormal;
};
