#include "Checkpoints.h"

#include <algorithm>
#include <span>

namespace {

int TokenEnd(const TCustomHighlighter& highlighter) {
    return highlighter.TokenStart() + static_cast<int>(highlighter.TokenSpan().size());
}

TTokenState Shifted(TTokenState state, int shift) {
    state.Byte += shift;
    return state;
}

bool ByteBefore(const TTokenState& state, int byte) { return state.Byte < byte; }

}  // namespace

void TCheckpoints::LineEdited(const TLineEdit& edit) {
    fEditedLine = edit.Line;
    const auto states = Find(edit.Line);
    if (states == fLines.end()) return;
    const int removedEnd = edit.At + edit.Removed;
    if (!states->Change) {
        states->Change = TChangedBytes{edit.At, removedEnd, edit.At + edit.Inserted};
        return;
    }
    // The bytes from reach on are untouched by either change.
    TChangedBytes& change = *states->Change;
    const int reach = std::max(change.NewEnd, removedEnd);
    change.At = std::min(change.At, edit.At);
    change.OldEnd += reach - change.NewEnd;
    change.NewEnd = reach + edit.Inserted - edit.Removed;
}

void TCheckpoints::LineReplaced(int line) {
    const bool edited = fEditedLine == line;
    fEditedLine.reset();
    if (edited) return;
    const auto states = Find(line);
    if (states != fLines.end()) fLines.erase(states);
}

void TCheckpoints::LinesMoved(const TLineChange& change) {
    std::erase_if(fLines, [&](const TLineStates& states) { return change.IsGone(states.Line); });
    for (TLineStates& states : fLines) states.Line = change.Moved(states.Line);
}

void TCheckpoints::Clear() {
    fLines.clear();
    fEditedLine.reset();
}

std::vector<TCheckpoints::TLineStates>::iterator TCheckpoints::FirstFrom(int line) {
    return std::lower_bound(
        fLines.begin(), fLines.end(), line,
        [](const TLineStates& states, int wanted) { return states.Line < wanted; });
}

std::vector<TCheckpoints::TLineStates>::iterator TCheckpoints::Find(int line) {
    const auto at = FirstFrom(line);
    return at != fLines.end() && at->Line == line ? at : fLines.end();
}

bool TCheckpoints::Describe(const TLineStates& states, std::string_view text) {
    // An edited line may have moved to new memory; its length still tells.
    if (states.Change) return states.Size + states.Change->Shift() == text.size();
    return states.Text == text.data() && states.Size == text.size();
}

void TCheckpoints::WalkLine(TCustomHighlighter& highlighter, int line, std::string_view text) {
    const TRange startRange = highlighter.CurrentRange();
    auto at = FirstFrom(line);
    TLineStates* old = at != fLines.end() && at->Line == line ? &*at : nullptr;
    if (old && !Describe(*old, text)) {
        at = fLines.erase(at);
        old = nullptr;
    }
    if (old && !old->Change && old->StartRange == startRange) {
        // Neither the text nor the start changed: nor did the end.
        highlighter.ApplyRange(old->EndRange);
        return;
    }
    if (text.size() <= static_cast<std::size_t>(fInterval)) {
        if (old) fLines.erase(at);
        highlighter.StartLine(text.data(), line);
        highlighter.SkipToLineEnd();
        return;
    }
    TLineStates walked = Walk(highlighter, line, text, startRange, old);
    if (walked.States.empty()) {
        if (old) fLines.erase(at);
    } else if (old) {
        *old = std::move(walked);
    } else {
        fLines.insert(at, std::move(walked));
    }
}

TCheckpoints::TLineStates TCheckpoints::Walk(TCustomHighlighter& highlighter, int line,
                                             std::string_view text, TRange startRange,
                                             const TLineStates* old) const {
    TLineStates walked{line, {}, startRange, startRange, text.data(), text.size(), std::nullopt};
    // The old states before the change stand; those after it may be met
    // again, shifted by the change, and the walk ends at the first that is.
    std::span<const TTokenState> ahead;
    int shift = 0;
    if (old) {
        const TChangedBytes change = old->Change.value_or(TChangedBytes{0, 0, 0});
        const auto changeAt = std::lower_bound(old->States.begin(), old->States.end(),
                                               change.At, ByteBefore);
        if (old->StartRange == startRange) walked.States.assign(old->States.begin(), changeAt);
        ahead = {std::lower_bound(changeAt, old->States.end(), change.OldEnd, ByteBefore),
                 old->States.end()};
        shift = change.Shift();
    }
    if (walked.States.empty())
        highlighter.StartLine(text.data(), line);
    else
        highlighter.ResumeLine(text.data(), line, walked.States.back());
    int last = walked.States.empty() ? 0 : walked.States.back().Byte;
    auto next = ahead.begin();
    for (;;) {
        const int here = TokenEnd(highlighter);
        // An old state just past the last one kept is not worth a stop of its
        // own; one a little further than the interval is worth the detour,
        // as it may end the walk.
        while (next != ahead.end() &&
               (next->Byte + shift < here || next->Byte + shift < last + fInterval / 2))
            ++next;
        int target = last + fInterval;
        if (next != ahead.end() && next->Byte + shift <= target + fInterval / 2)
            target = next->Byte + shift;
        highlighter.SkipTokensBefore(std::max(target, here));
        if (highlighter.AtLineEnd()) break;
        const std::optional<TTokenState> state = highlighter.TokenState();
        if (!state) continue;
        if (next != ahead.end() && *state == Shifted(*next, shift)) {
            // Back in step with the walk before the change: the rest of the
            // line goes as it went then.
            for (; next != ahead.end(); ++next) walked.States.push_back(Shifted(*next, shift));
            walked.EndRange = old->EndRange;
            highlighter.ApplyRange(walked.EndRange);
            return walked;
        }
        if (state->Byte > last) {
            walked.States.push_back(*state);
            last = state->Byte;
        }
    }
    walked.EndRange = highlighter.CurrentRange();
    return walked;
}

std::optional<TTokenState> TCheckpoints::StateBefore(TCustomHighlighter& highlighter, int line,
                                                     std::string_view text, TRange startRange,
                                                     int byte) {
    auto states = Find(line);
    const bool current = states != fLines.end() && !states->Change &&
                         states->StartRange == startRange && Describe(*states, text);
    if (!current) {
        if (text.size() <= static_cast<std::size_t>(fInterval)) return std::nullopt;
        highlighter.ApplyRange(startRange);
        WalkLine(highlighter, line, text);
        states = Find(line);
        if (states == fLines.end()) return std::nullopt;
    }
    const auto after = std::upper_bound(
        states->States.begin(), states->States.end(), byte,
        [](int wanted, const TTokenState& state) { return wanted < state.Byte; });
    if (after == states->States.begin()) return std::nullopt;
    return *(after - 1);
}
