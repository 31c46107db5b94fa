#include "Checkpoints.h"

#include <algorithm>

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

void TCheckpoints::Follow(const TTextChange& change) {
    if (change.Edit) return LineEdited(*change.Edit);
    // A load appends its lines one change each, so the lines before the
    // change, which keep their places, must not be visited. Every line from
    // Index up to EndGone was replaced whole or removed.
    const TLineChange& lines = change.Lines;
    const auto replacedOrGone = [&](const TLineStates& states) {
        return states.Line < lines.EndGone();
    };
    const auto first = FirstFrom(lines.Index);
    fLines.erase(first, std::find_if_not(first, fLines.end(), replacedOrGone));
    for (auto states = FirstFrom(lines.Index); states != fLines.end(); ++states)
        states->Line = lines.Moved(states->Line);
}

void TCheckpoints::LineEdited(const TLineEdit& edit) {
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

std::vector<TCheckpoints::TLineStates>::iterator TCheckpoints::FirstFrom(int line) {
    // A load asks for the line after every long one kept: answered without a
    // search, since it adds below them all.
    if (fLines.empty() || fLines.back().Line < line) return fLines.end();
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
    if (at != fLines.end() && at->Line == line && !Describe(*at, text)) at = fLines.erase(at);
    const bool kept = at != fLines.end() && at->Line == line;
    if (kept && !at->Change && at->StartRange == startRange) {
        // Neither the text nor the start changed: nor did the end.
        highlighter.ApplyRange(at->EndRange);
        return;
    }
    if (text.size() <= static_cast<std::size_t>(fInterval)) {
        if (kept) fLines.erase(at);
        highlighter.StartLine(text.data(), line);
        highlighter.SkipToLineEnd();
        return;
    }
    if (!kept)
        at = fLines.insert(at, TLineStates{line, {}, startRange, startRange, nullptr, 0, {}});
    Walk(highlighter, *at, text, startRange);
    if (at->States.empty()) fLines.erase(at);
}

void TCheckpoints::Walk(TCustomHighlighter& highlighter, TLineStates& states, std::string_view text,
                        TRange startRange) const {
    // The old states before the change stand; those after it may be met
    // again, shifted by the change, and the walk ends at the first that is.
    // Only the states in between are replaced, so typing near the end of a
    // long line leaves the rest where it lies.
    std::vector<TTokenState>& old = states.States;
    const TChangedBytes change = states.Change.value_or(TChangedBytes{0, 0, 0});
    const int shift = change.Shift();
    auto changeAt = std::lower_bound(old.begin(), old.end(), change.At, ByteBefore);
    if (states.StartRange != startRange) changeAt = old.begin();
    const std::size_t keptCount = changeAt - old.begin();
    auto next = std::lower_bound(changeAt, old.end(), change.OldEnd, ByteBefore);
    if (keptCount == 0)
        highlighter.StartLine(text.data(), states.Line);
    else
        highlighter.ResumeLine(text.data(), states.Line, old[keptCount - 1]);
    int last = keptCount == 0 ? 0 : old[keptCount - 1].Byte;
    std::vector<TTokenState> walked;
    bool rejoined = false;
    for (;;) {
        const int here = TokenEnd(highlighter);
        // An old state just past the last one kept is not worth a stop of its
        // own; one a little further than the interval is worth the detour,
        // as it may end the walk.
        while (next != old.end() &&
               (next->Byte + shift < here || next->Byte + shift < last + fInterval / 2))
            ++next;
        int target = last + fInterval;
        if (next != old.end() && next->Byte + shift <= target + fInterval / 2)
            target = next->Byte + shift;
        highlighter.SkipTokensBefore(std::max(target, here));
        if (highlighter.AtLineEnd()) break;
        const std::optional<TTokenState> state = highlighter.TokenState();
        if (!state) continue;
        if (next != old.end() && *state == Shifted(*next, shift)) {
            // Back in step with the walk before the change: the rest of the
            // line goes as it went then.
            rejoined = true;
            break;
        }
        if (state->Byte > last) {
            walked.push_back(*state);
            last = state->Byte;
        }
    }
    const auto rest = rejoined ? next : old.end();
    const auto restAt = old.insert(old.erase(changeAt, rest), walked.begin(), walked.end()) +
                        static_cast<std::ptrdiff_t>(walked.size());
    for (auto each = restAt; each != old.end(); ++each) each->Byte += shift;
    if (rejoined)
        highlighter.ApplyRange(states.EndRange);
    else
        states.EndRange = highlighter.CurrentRange();
    states.StartRange = startRange;
    states.Text = text.data();
    states.Size = text.size();
    states.Change.reset();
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
    const auto after =
        std::upper_bound(states->States.begin(), states->States.end(), byte,
                         [](int wanted, const TTokenState& state) { return wanted < state.Byte; });
    if (after == states->States.begin()) return std::nullopt;
    return *(after - 1);
}
