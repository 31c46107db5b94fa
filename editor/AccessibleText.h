#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "BufferCoord.h"
#include "LineChange.h"
#include "LineStore.h"

// The document as assistive technology reads it: one UTF-16 text with the
// lines joined by '\n', offsets counted in its units. It keeps a copy of
// every line's text, made only once a screen reader asks, so that it can
// tell what an edit removed as well as what it inserted.
class TAccessibleText {
  public:
    explicit TAccessibleText(const TLineStore& lines);

    // What one update found changed: at Position, Removed gave way to
    // Inserted; the two have no common start or end.
    struct TChange {
        int Position = 0;
        QString Removed;
        QString Inserted;
    };

    int Length();
    QString Text(int start, int end);
    int LineCount() const { return static_cast<int>(fText.size()); }
    int LineStart(int line);
    int LineLength(int line) const { return static_cast<int>(fText[line].size()); }
    // The line that holds offset; an offset on a line's '\n' is on that line.
    int LineOf(int offset);
    // A place in virtual space counts as the end of its line.
    int OffsetOf(TBufferCoord place);
    TBufferCoord PlaceOf(int offset);

    // The store changed; the copy follows at the next Update.
    void Follow(const TLineChange& change);
    // Brings the copy up to date and tells what changed since the last one.
    std::optional<TChange> Update();

  private:
    QString LineText(int line) const;
    void FillStarts(int line);

    const TLineStore& fLines;
    std::vector<QString> fText;
    // Where each line starts, good for lines below fKnownStarts.
    std::vector<int> fStarts{0};
    int fKnownStarts = 1;
    // Lines before fFirstChanged and the last fUnchangedTail lines are as
    // the copy has them; nothing changed while fFirstChanged is past the end.
    int fFirstChanged;
    int fUnchangedTail = 0;
};
