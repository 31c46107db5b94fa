#include "Bookmarks.h"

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

void TBookmarks::LinesChanged(int index, int lineCount) {
    const int added = lineCount - fLineCount;
    const bool appended = added > 0 && index >= fLineCount;
    fLineCount = lineCount;
    // An empty document still shows one line, which may hold bookmarks; the
    // line that is then appended is that line, not one before it.
    if (appended) return;
    for (std::optional<TBufferCoord>& mark : fPlaces) {
        if (!mark || mark->Line < index) continue;
        if (added < 0 && mark->Line < index - added)
            mark.reset();
        else
            mark->Line += added;
    }
}

void TBookmarks::Clear() {
    fPlaces.fill(std::nullopt);
    fLineCount = 0;
}
