#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "Highlighter.h"
#include "TextChange.h"

// Token states kept at intervals along every line longer than the interval,
// so that the walk over a changed line starts at the last state before the
// change and ends at the first state after it that is as it was, and a walk
// to a stretch far along a line starts near that stretch. A short line keeps
// nothing: ordinary documents pay no memory for this.
//
// The states of a line hold only while its text and its start range are
// those they were taken with. The store's changes say how the text changed:
// where in the line its bytes changed, or which lines moved, were replaced
// whole or went.
class TCheckpoints {
  public:
    // Far enough apart that a line keeps little, near enough that walking from
    // one state to the next costs about as much as walking a short line.
    static constexpr int DefaultInterval = 4 * 1024;

    explicit TCheckpoints(int interval = DefaultInterval) : fInterval(interval) {}

    // Called for every change of the store's lines. States of a line edited
    // in place wait for its next walk, which renews them from where the
    // bytes changed; several edits before it add up to one stretch of
    // changed bytes. The rest move with their lines and go with the lines
    // removed or replaced whole.
    void Follow(const TTextChange& change);
    void Clear() { fLines.clear(); }

    // Walks line, whose text is text, to its end from the range in force
    // (the highlighter's CurrentRange), which then is the line's end range.
    // A line that kept states is walked only where it changed.
    void WalkLine(TCustomHighlighter& highlighter, int line, std::string_view text);

    // The last state of line at or before byte, from which a walk of the
    // line that starts in startRange may resume; none when there is none.
    // States that a change left stale are renewed first, through the
    // highlighter, and a long line that keeps none yet is walked for them.
    std::optional<TTokenState> StateBefore(TCustomHighlighter& highlighter, int line,
                                           std::string_view text, TRange startRange, int byte);

  private:
    // Where a line's bytes changed since its states were taken: the bytes
    // before At are as they were, and the old bytes from OldEnd on are now
    // the bytes from NewEnd on.
    struct TChangedBytes {
        int At;
        int OldEnd;
        int NewEnd;

        int Shift() const { return NewEnd - OldEnd; }
    };

    struct TLineStates {
        int Line;
        // In byte order, each at a token's start after the line's first.
        std::vector<TTokenState> States;
        TRange StartRange;
        TRange EndRange;
        // The text they were taken on: a line moved or replaced without
        // notice is not taken for it.
        const char* Text;
        std::size_t Size;
        std::optional<TChangedBytes> Change;
    };

    void LineEdited(const TLineEdit& edit);
    // The states of the first line from line on that keeps any.
    std::vector<TLineStates>::iterator FirstFrom(int line);
    std::vector<TLineStates>::iterator Find(int line);
    // Whether states still describe text, up to the change they record.
    static bool Describe(const TLineStates& states, std::string_view text);
    // The walk itself, over the states the line kept, which it renews;
    // leaves the highlighter at the line's end range.
    void Walk(TCustomHighlighter& highlighter, TLineStates& states, std::string_view text,
              TRange startRange) const;

    int fInterval;
    // In line order.
    std::vector<TLineStates> fLines;
};
