#include "PrimarySelection.h"

#include <QApplication>

#include "Clipboard.h"

// The selection of one editing area on the platform's primary selection:
// read from the document while it stands as selected, a copy of its own
// once cut loose.
class TSelectedText final : public TOfferedText {
  public:
    TSelectedText(const TEditBuffer& buffer, const TSelection& selection)
        : fBuffer(&buffer), fSelection(selection) {}

    bool Follows(const TEditBuffer& buffer) const { return fBuffer == &buffer; }
    const TSelection& Selection() const { return fSelection; }
    void Follow(const TSelection& selection) { fSelection = selection; }
    // Copies the text out; the document may change or go away after.
    void CutLoose() {
        fCopy = Text();
        fBuffer = nullptr;
    }

    TSelectionMode Shape() const override { return fSelection.Mode(); }
    TTextEncoding Encoding() const override {
        return fBuffer ? fBuffer->Encoding() : fCopy->Encoding;
    }
    std::shared_ptr<const TClipboardText> Text() const override {
        if (!fBuffer) return fCopy;
        return std::make_shared<const TClipboardText>(
            TClipboardText{fBuffer->TextOf(fSelection), fSelection.Mode(), fBuffer->Encoding()});
    }

  private:
    const TEditBuffer* fBuffer;
    TSelection fSelection;
    std::shared_ptr<const TClipboardText> fCopy;
};

TPrimarySelection::TPrimarySelection(const TEditBuffer& buffer) : fBuffer(buffer) {}

TPrimarySelection::~TPrimarySelection() { DocumentChanging(); }

void TPrimarySelection::SelectionChanged() {
    const TSelection& selection = fBuffer.Selection();
    if (selection.IsEmpty()) return;
    if (fOffered && fOffered->Follows(fBuffer)) return fOffered->Follow(selection);
    QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard->supportsSelection()) return;
    fOffered = new TSelectedText(fBuffer, selection);
    clipboard->setMimeData(fOffered, QClipboard::Selection);
}

void TPrimarySelection::DocumentChanging() {
    if (!fOffered || !fOffered->Follows(fBuffer)) return;
    if (fBuffer.TextSizeOf(fOffered->Selection()) <= MostCopiedOut) return fOffered->CutLoose();
    // Typing over a whole file must not hold it once more: the offer goes.
    QApplication::clipboard()->clear(QClipboard::Selection);
}
