#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "BufferCoord.h"
#include "LineStore.h"
#include "TextChange.h"
#include "TextEdit.h"

// The document as assistive technology reads it: one text with the lines
// joined by '\n', offsets counted in characters (code points). It keeps no
// copy of the text: only each line's character count and, as far as anyone
// has asked, where each line starts. What it reads, it reads from the store.
// It follows the store's changes to keep the counts, and the edits to tell
// what changed.
class TAccessibleText {
  public:
    explicit TAccessibleText(const TLineStore& lines);

    // At Position, Removed gave way to Inserted; the two have no common
    // start or end.
    struct TChange {
        int Position = 0;
        QString Removed;
        QString Inserted;
    };
    // What changed since the last take: the edits in the order they were
    // made, each at its place in the text the one before left; or, when the
    // document was replaced, or the edits were too many or too large to tell
    // one by one, only that the whole text changed.
    struct TChanges {
        std::vector<TChange> Edits;
        bool Whole = false;
    };

    int Length() const { return fTotalChars + LineCount() - 1; }
    QString Text(int start, int end);
    int LineCount() const { return static_cast<int>(fChars.size()); }
    int LineStart(int line);
    int LineLength(int line) const { return fChars[line]; }
    // The line that holds offset; an offset on a line's '\n' is on that line.
    int LineOf(int offset);
    // A place in virtual space counts as the end of its line.
    int OffsetOf(TBufferCoord place);
    TBufferCoord PlaceOf(int offset);

    // The store changed these lines: their counts follow.
    void Follow(const TTextChange& change);
    // An edit was made, after the store told of its lines.
    void Edited(const TTextEdit& edit);
    TChanges TakeChanges() {
        fToldUnits = 0;
        return std::exchange(fChanges, {});
    }

  private:
    // Past these, a command's edits are told as a change of the whole text:
    // a screen reader reads it again rather than follow a flood of events.
    static constexpr std::size_t MaxToldEdits = 256;
    static constexpr qsizetype MaxToldUnits = 1 << 20;

    int CharsOfLine(int line) const;
    void FillStarts(int line);
    // The bytes the edit removed and inserted.
    std::size_t BytesOf(const TTextEdit& edit) const;
    TChange ChangeOf(const TTextEdit& edit);
    void TellWhole();

    const TLineStore& fLines;
    std::vector<int> fChars;
    int fTotalChars = 0;
    // Where each line starts, good for lines below fKnownStarts.
    std::vector<int> fStarts{0};
    int fKnownStarts = 1;
    TChanges fChanges;
    // The UTF-16 units of the texts the edits to tell carry.
    qsizetype fToldUnits = 0;
};
