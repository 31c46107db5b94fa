#pragma once

#include <algorithm>

#include "BufferCoord.h"

// The caret and the anchor of the normal selection: the selected text runs
// between them, whichever comes first, and is empty when they coincide.
class TSelection {
  public:
    TBufferCoord Caret() const { return fCaret; }
    TBufferCoord Anchor() const { return fAnchor; }
    TBufferCoord Begin() const { return std::min(fCaret, fAnchor); }
    TBufferCoord End() const { return std::max(fCaret, fAnchor); }
    bool IsEmpty() const { return fCaret == fAnchor; }

    // Moves the caret and drops the selection.
    void MoveTo(TBufferCoord caret) { fCaret = fAnchor = caret; }
    // Moves the caret and keeps the anchor, so the selection follows.
    void ExtendTo(TBufferCoord caret) { fCaret = caret; }
    void Select(TBufferCoord anchor, TBufferCoord caret) {
        fAnchor = anchor;
        fCaret = caret;
    }

  private:
    TBufferCoord fCaret;
    TBufferCoord fAnchor;
};
