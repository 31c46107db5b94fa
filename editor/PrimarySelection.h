#pragma once

#include <QPointer>

#include "EditBuffer.h"

class TSelectedText;

// What an editing area offers as the primary selection, where the platform
// has one: its selected text, taken from the document only when another
// program, or a middle click, asks for it, so that dragging over a whole file
// copies nothing. What was offered stays offered once the selection is gone,
// as the text last selected; before the document changes it is copied out,
// once, so that it still reads as it was selected.
class TPrimarySelection {
  public:
    explicit TPrimarySelection(const TEditBuffer& buffer);
    ~TPrimarySelection();
    TPrimarySelection(const TPrimarySelection&) = delete;
    TPrimarySelection& operator=(const TPrimarySelection&) = delete;

    // After the caret or the selection may have moved.
    void SelectionChanged();
    // Before the document changes.
    void DocumentChanging();

  private:
    const TEditBuffer& fBuffer;
    // Gone when another program took the selection and Qt deleted it.
    QPointer<TSelectedText> fOffered;
};
