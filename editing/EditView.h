#pragma once

#include <memory>

#include "ClipboardText.h"

// What the editing commands need of the window that shows the document: where
// its view stands, how many lines it shows, and a clipboard.
class TEditView {
  public:
    virtual ~TEditView() = default;

    virtual int TopLine() const = 0;
    // Whole lines the window shows, at least one.
    virtual int LinesInWindow() const = 0;
    // Scrolls as far towards topLine as the document allows.
    virtual void ScrollToLine(int topLine) = 0;

    virtual void CopyToClipboard(TClipboardText text) = 0;
    // Nothing when the clipboard holds no text. Shared with the clipboard
    // rather than copied, as it may hold a whole file.
    virtual std::shared_ptr<const TClipboardText> ClipboardText() const = 0;
};
