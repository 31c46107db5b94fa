#include "AccessibleText.h"

#include <algorithm>
#include <limits>

#include "LineUnits.h"

namespace {

constexpr int NoChange = std::numeric_limits<int>::max();

// Lines as the caret sees them: an empty store shows one empty line.
int ShownLines(const TLineStore& lines) { return std::max(1, lines.Count()); }

}  // namespace

TAccessibleText::TAccessibleText(const TLineStore& lines) : fLines(lines), fFirstChanged(NoChange) {
    const int count = ShownLines(fLines);
    fText.reserve(count);
    for (int line = 0; line < count; ++line) fText.push_back(LineText(line));
}

QString TAccessibleText::LineText(int line) const {
    return TextOfBytes(fLines.GetLine(line), fLines.Encoding());
}

void TAccessibleText::FillStarts(int line) {
    line = std::min(line, LineCount());
    if (static_cast<int>(fStarts.size()) < LineCount() + 1) fStarts.resize(LineCount() + 1);
    for (; fKnownStarts <= line; ++fKnownStarts)
        fStarts[fKnownStarts] = fStarts[fKnownStarts - 1] + LineLength(fKnownStarts - 1) + 1;
}

int TAccessibleText::LineStart(int line) {
    FillStarts(line);
    return fStarts[line];
}

int TAccessibleText::Length() { return LineStart(LineCount()) - 1; }

int TAccessibleText::LineOf(int offset) {
    // Starts are found only as far as asked, a line at a time.
    while (fKnownStarts <= LineCount() && fStarts[fKnownStarts - 1] <= offset)
        FillStarts(fKnownStarts);
    const auto known = fStarts.begin() + fKnownStarts;
    const int line =
        static_cast<int>(std::upper_bound(fStarts.begin(), known, offset) - fStarts.begin()) - 1;
    return std::clamp(line, 0, LineCount() - 1);
}

int TAccessibleText::OffsetOf(TBufferCoord place) {
    const int line = std::clamp(place.Line, 0, LineCount() - 1);
    return LineStart(line) + UnitsBefore(fLines.GetLine(line), place.Byte, fLines.Encoding());
}

TBufferCoord TAccessibleText::PlaceOf(int offset) {
    offset = std::clamp(offset, 0, Length());
    const int line = LineOf(offset);
    return {line, ByteOfUnit(fLines.GetLine(line), offset - LineStart(line), fLines.Encoding())};
}

QString TAccessibleText::Text(int start, int end) {
    start = std::clamp(start, 0, Length());
    end = std::clamp(end, start, Length());
    QString text;
    for (int line = LineOf(start); line < LineCount() && LineStart(line) < end; ++line) {
        const int from = std::max(0, start - LineStart(line));
        const int to = std::min(LineLength(line) + 1, end - LineStart(line));
        text += (fText[line] + QLatin1Char('\n')).mid(from, to - from);
    }
    return text;
}

void TAccessibleText::Follow(const TLineChange& change) {
    if (fFirstChanged == NoChange) fUnchangedTail = NoChange;
    fFirstChanged = std::min(fFirstChanged, change.Index);
    fUnchangedTail =
        std::min(fUnchangedTail, ShownLines(fLines) - (change.Index + std::max(change.Added, 0)));
    fUnchangedTail = std::max(0, fUnchangedTail);
}

std::optional<TAccessibleText::TChange> TAccessibleText::Update() {
    if (fFirstChanged == NoChange) return std::nullopt;
    const int oldCount = LineCount();
    const int newCount = ShownLines(fLines);
    const int tail = std::min({fUnchangedTail, oldCount, newCount});
    const int first = std::min({fFirstChanged, oldCount - tail, newCount - tail});
    fFirstChanged = NoChange;

    // Both sides as the lines with a '\n' after each, as if the text ended
    // with one more: an edit of whole lines is then an edit of text.
    TChange change{LineStart(first), {}, {}};
    for (int line = first; line < oldCount - tail; ++line)
        change.Removed += fText[line] + QLatin1Char('\n');
    std::vector<QString> added;
    for (int line = first; line < newCount - tail; ++line) {
        added.push_back(LineText(line));
        change.Inserted += added.back() + QLatin1Char('\n');
    }
    const int oldLength = Length();
    fText.erase(fText.begin() + first, fText.begin() + (oldCount - tail));
    fText.insert(fText.begin() + first, added.begin(), added.end());
    fKnownStarts = std::min(fKnownStarts, first + 1);

    QString& removed = change.Removed;
    QString& inserted = change.Inserted;
    qsizetype common = 0;
    while (common < removed.size() && common < inserted.size() &&
           removed[common] == inserted[common])
        ++common;
    removed.remove(0, common);
    inserted.remove(0, common);
    change.Position += static_cast<int>(common);
    while (!removed.isEmpty() && !inserted.isEmpty() && removed.back() == inserted.back()) {
        removed.chop(1);
        inserted.chop(1);
    }
    // An edit that reaches the '\n' after the text is the same edit one
    // unit earlier, where the text's last line ends.
    const QString& reaching = removed.isEmpty() ? inserted : removed;
    if (change.Position + removed.size() == oldLength + 1 && change.Position > 0 &&
        reaching.endsWith(QLatin1Char('\n'))) {
        QString& moved = removed.isEmpty() ? inserted : removed;
        moved.chop(1);
        moved.prepend(QLatin1Char('\n'));
        --change.Position;
    }
    if (removed.isEmpty() && inserted.isEmpty()) return std::nullopt;
    return change;
}
