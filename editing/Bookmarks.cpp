/*
 * Keeps one optional place per bookmark number, empty when unset; LinesChanged shifts only its
 * Line and MoveWithinLine only its Byte.
 */
#include "Bookmarks.h"

#include <algorithm>

void TBookmarks::Toggle(int number, TBufferCoord place) {
    std::optional<TBufferCoord>& mark = fPlaces.at(number);
    if (mark && mark->Line == place.Line)
        mark.reset();
    else
        mark = place;
}

std::vector<int> TBookmarks::OnLine(int line) const {
    std::vector<int> numbers;
    for (int number = 0; number < Count; ++number)
        if (fPlaces[number] && fPlaces[number]->Line == line) numbers.push_back(number);
    return numbers;
}

bool TBookmarks::Any() const {
    return std::any_of(fPlaces.begin(), fPlaces.end(),
                       [](const auto& mark) { return mark.has_value(); });
}

void TBookmarks::LinesChanged(const TLineChange& change) {
    for (std::optional<TBufferCoord>& mark : fPlaces) {
        if (!mark) continue;
        // Asked before Moved, which would give a deleted line's mark the line that took its place.
        if (change.IsGone(mark->Line))
            mark.reset();
        else
            mark->Line = change.Moved(mark->Line);
    }
}

void TBookmarks::MoveWithinLine(int number, int byte) { fPlaces.at(number)->Byte = byte; }

void TBookmarks::Clear() { fPlaces.fill(std::nullopt); }
