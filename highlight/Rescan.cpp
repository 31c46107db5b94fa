/*
 * Runs the highlighter over the stored lines and records in each line's slot the range that line
 * starts with. A scan takes two steps: put the highlighter into the first line's start range with
 * ApplyRange or ClearRange, then call RescanFrom, which carries each end range into the next slot.
 * Lines replaced inside a command are merged into one span that EndUpdate scans, while added and
 * removed lines are scanned at once. Without a highlighter nothing is scanned.
 */
#include "Rescan.h"

#include <algorithm>

TRescan::~TRescan() { Detach(); }

TRepaint TRescan::SetHighlighter(TCustomHighlighter* highlighter) {
    if (highlighter == fHighlighter) return TRepaint::None();
    // Must run while fHighlighter still names the old one, whose handlers it removes.
    Detach();
    fHighlighter = highlighter;
    // States are the old highlighter's own.
    fCheckpoints.Clear();
    if (fHighlighter) {
        fHighlighter->AddChangeHandler(this,
                                       [this](TCustomHighlighter&) { NotifyAppearanceChanged(); });
        fHighlighter->FreeNotification(this, [this](TComponent&) { ForgetDestroyedHighlighter(); });
        fHighlighter->ClearRange();
        fLines.ResetAllRanges(fHighlighter->CurrentRange());
        // Right after the reset a slot equal to a line's end range proves nothing, so through
        // names the last line and the scan cannot stop early.
        if (fLines.Count() > 0) RescanFrom(0, fLines.Count() - 1);
    }
    return TRepaint::All();
}

int TRescan::RescanFrom(int first, int through) {
    // The last line's end range has no slot to store it in.
    const int count = fLines.Count();
    if (first >= count - 1) return first;
    ScanLine(first);
    int next = first + 1;
    for (;;) {
        const TRange range = fHighlighter->CurrentRange();
        if (range == fLines.LineRange(next) && next > through) break;
        fLines.SetLineRange(next, range);
        ScanLine(next);
        ++next;
        if (next == count) break;
    }
    return next - 1;
}

TRepaint TRescan::Follow(const TTextChange& change) {
    // Both sets of remembered line numbers move first, since the handlers below scan and record
    // under the new numbers.
    fCheckpoints.Follow(change);
    MoveChangedSpan(change.Lines);
    switch (change.Kind) {
        case TTextChange::Added:
            return LinesAdded(change.Index());
        case TTextChange::Inserted:
            return LineInserted(change.Index());
        case TTextChange::Deleted:
            return LinesDeleted(change.Index());
        case TTextChange::Replaced:
            return LineReplaced(change.Index());
        case TTextChange::Cleared:
            return LinesCleared();
    }
    return TRepaint::None();
}

TRepaint TRescan::LineReplaced(int index) {
    if (!fHighlighter) return TRepaint::Span(index, index);
    if (fUpdateCount > 0) {
        if (fChangedSpan)
            fChangedSpan = TLineSpan{std::min(fChangedSpan->First, index),
                                     std::max(fChangedSpan->Last, index)};
        else
            fChangedSpan = TLineSpan{index, index};
        return TRepaint::None();
    }
    fHighlighter->ApplyRange(fLines.LineRange(index));
    return TRepaint::Span(index, RescanFrom(index, -1));
}

TRepaint TRescan::LinesAdded(int index) {
    RescanAround(index);
    return TRepaint::FromLineToDocumentEnd(index);
}

TRepaint TRescan::LinesDeleted(int index) {
    RescanAround(index);
    // The lines that moved up leave rows below the new end that still show
    // old text.
    return TRepaint::FromLineToWindowEnd(index);
}

TRepaint TRescan::LineInserted(int index) {
    RescanAround(index);
    return TRepaint::FromLineToWindowEnd(index);
}

TRepaint TRescan::LinesCleared() {
    fChangedSpan.reset();
    return TRepaint::All();
}

void TRescan::MoveChangedSpan(const TLineChange& change) {
    if (!fChangedSpan) return;
    const int first = change.Moved(fChangedSpan->First);
    const int oldLast = fChangedSpan->Last;
    // A span that ends among the lines the change took reaches over every
    // line it put in their place.
    const bool lastTaken = oldLast >= change.Index && oldLast < change.EndGone();
    // With Index 4, EndGone 7 and Added 3, a span that ended at 5 now ends at 6; with Added 0 it
    // ends at 4, the line now in that place.
    const int last =
        lastTaken ? change.Index + std::max(change.Added, 1) - 1 : change.Moved(oldLast);
    fChangedSpan = TLineSpan{first, std::max(first, last)};
}

TRepaint TRescan::EndUpdate() {
    if (fUpdateCount == 0) return TRepaint::None();
    if (--fUpdateCount > 0 || !fChangedSpan) return TRepaint::None();
    const TLineSpan span = *fChangedSpan;
    fChangedSpan.reset();
    // The command may have removed lines after replacing them.
    if (!fHighlighter || span.First >= fLines.Count()) return TRepaint::None();
    const int through = std::min(span.Last, fLines.Count() - 1);
    // A span of 5 to 8 is scanned from 4 to at least 8 but repainted from 5.
    int start = span.First - 1;
    if (start <= 0) {
        start = 0;
        fHighlighter->ClearRange();
    } else {
        fHighlighter->ApplyRange(fLines.LineRange(start));
    }
    return TRepaint::Span(span.First, RescanFrom(start, through));
}

std::optional<TTokenState> TRescan::StateBefore(int line, int byte) {
    if (!fHighlighter) return std::nullopt;
    return fCheckpoints.StateBefore(*fHighlighter, line, fLines.GetLine(line),
                                    fLines.LineRange(line), byte);
}

void TRescan::ScanLine(int index) {
    fCheckpoints.WalkLine(*fHighlighter, index, fLines.GetLine(index));
}

void TRescan::RescanAround(int index) {
    if (!fHighlighter || fLines.Count() == 0) return;
    if (index > 0) {
        fHighlighter->ApplyRange(fLines.LineRange(index - 1));
        RescanFrom(index - 1, -1);
    } else {
        fHighlighter->ClearRange();
        fLines.SetLineRange(0, fHighlighter->CurrentRange());
        RescanFrom(0, -1);
    }
}

// Leaves fHighlighter as it is: the callers overwrite it or are being destroyed.
void TRescan::Detach() {
    if (!fHighlighter) return;
    fHighlighter->RemoveChangeHandler(this);
    fHighlighter->RemoveFreeNotification(this);
}

void TRescan::ForgetDestroyedHighlighter() {
    // Only its component base is left: it must not be called any more.
    fHighlighter = nullptr;
    fCheckpoints.Clear();
    NotifyAppearanceChanged();
}

void TRescan::NotifyAppearanceChanged() {
    if (OnAppearanceChanged) OnAppearanceChanged();
}
