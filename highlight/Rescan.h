#pragma once

#include <functional>
#include <optional>

#include "Checkpoints.h"
#include "Highlighter.h"
#include "LineStore.h"
#include "TextChange.h"

// The lines an editing area must repaint after a change.
struct TRepaint {
    enum TExtent { Nothing, Lines, ToDocumentEnd, ToWindowEnd, Everything };

    static TRepaint None() { return {Nothing, 0, 0}; }
    static TRepaint Span(int first, int last) { return {Lines, first, last}; }
    static TRepaint FromLineToDocumentEnd(int first) { return {ToDocumentEnd, first, 0}; }
    static TRepaint FromLineToWindowEnd(int first) { return {ToWindowEnd, first, 0}; }
    static TRepaint All() { return {Everything, 0, 0}; }

    bool operator==(const TRepaint&) const = default;

    TExtent Extent;
    int First;  // all but Nothing and Everything
    int Last;   // Lines only
};

// An editing area's scanning of its line store through the attached
// highlighter: it keeps each line's range slot up to date after every change
// and says which lines to repaint.
//
// The editing area hands every change of the store to Follow and brackets
// every editing command with BeginUpdate/EndUpdate, so that the lines one
// command replaces are scanned once, when it ends. A scan stops at the first
// line whose end range equals the next line's slot, beyond the lines it must
// scan in any case: typing costs the changed line and the one before. Along a
// long line it keeps token states (TCheckpoints), so that typing there costs
// what it costs in a short line; for them it must see every change.
class TRescan {
  public:
    explicit TRescan(TLineStore& lines, int checkpointInterval = TCheckpoints::DefaultInterval)
        : fLines(lines), fCheckpoints(checkpointInterval) {}
    ~TRescan();
    TRescan(const TRescan&) = delete;
    TRescan& operator=(const TRescan&) = delete;

    TCustomHighlighter* Highlighter() const { return fHighlighter; }
    // Attaches highlighter, or none, and scans every line with it; slots
    // survive detaching.
    TRepaint SetHighlighter(TCustomHighlighter* highlighter);

    // Scans from line first, whose start range the caller has established,
    // at least through line through (-1 for none) and on while end ranges
    // differ from the next line's slot. Returns the last line scanned.
    int RescanFrom(int first, int through);

    // Scans what change calls for, now or when the command ends, and says
    // what to repaint now.
    TRepaint Follow(const TTextChange& change);

    // Where a walk over line that is to reach byte may start: the last token
    // state kept at or before byte, none for the line's start. Painting far
    // along a long line starts there.
    std::optional<TTokenState> StateBefore(int line, int byte);

    // The editing area's own update count, raised around every command.
    void BeginUpdate() { ++fUpdateCount; }
    TRepaint EndUpdate();
    int UpdateCount() const { return fUpdateCount; }

    // The attached highlighter changed an attribute or is being destroyed:
    // the editing area measures its character cell again and repaints all.
    std::function<void()> OnAppearanceChanged;

  private:
    struct TLineSpan {
        int First;
        int Last;
    };

    TRepaint LineReplaced(int index);
    TRepaint LinesAdded(int index);
    TRepaint LinesDeleted(int index);
    TRepaint LineInserted(int index);
    TRepaint LinesCleared();
    // Lines were added or removed while a command runs: the remembered span
    // moves with the lines it names, so the lines the command replaced before
    // are still the ones scanned when it ends.
    void MoveChangedSpan(const TLineChange& change);
    void ScanLine(int index);
    // After lines were added, removed or inserted at index: the line before
    // gives the first changed line its slot.
    void RescanAround(int index);
    void Detach();
    void ForgetDestroyedHighlighter();
    void NotifyAppearanceChanged();

    TLineStore& fLines;
    TCustomHighlighter* fHighlighter = nullptr;
    int fUpdateCount = 0;
    std::optional<TLineSpan> fChangedSpan;
    TCheckpoints fCheckpoints;
};
