/*
 * Maps character offsets in the joined text to lines and bytes and back, and gathers edits as
 * removed and inserted text until they are taken. Each line's count and the total are kept
 * current, while line starts are worked out on demand as a valid prefix of fStarts that a change
 * to the lines cuts back. Edits are read from the store as the edit left it, so Edited comes after
 * the store has changed. Once they pass the limits, the gathered edits give way to a single flag
 * for the whole text.
 */
#include "AccessibleText.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "LineUnits.h"
#include "TextBetween.h"

namespace {

// The code points of text, a pair of surrogates one.
int CharsIn(QStringView text) {
    int chars = 0;
    for (qsizetype at = 0; at < text.size(); ++at)
        if (!text[at].isLowSurrogate() || at == 0 || !text[at - 1].isHighSurrogate()) ++chars;
    return chars;
}

// Drops what the two texts have in common at their start and at their end,
// never half a surrogate pair; returns the characters dropped at the start.
int DropCommon(QString& a, QString& b) {
    qsizetype head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
    // The texts may share a high surrogate and differ in the low one after it; stepping back
    // leaves the pair whole in both.
    if (head > 0 && a[head - 1].isHighSurrogate()) --head;
    const int headChars = CharsIn(QStringView(a).first(head));
    a.remove(0, head);
    b.remove(0, head);
    // The tail is measured on what the head left, so the two never overlap: from "aa" to "aaa" the
    // head takes two, the tail none, and one "a" is inserted at 2.
    qsizetype tail = 0;
    while (tail < a.size() && tail < b.size() && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    // A common tail that begins with a low surrogate has left its high half outside, so the low
    // one is given back.
    if (tail > 0 && a[a.size() - tail].isLowSurrogate()) --tail;
    a.chop(tail);
    b.chop(tail);
    return headChars;
}

}  // namespace

TAccessibleText::TAccessibleText(const TLineStore& lines) : fLines(lines) {
    const int count = fLines.ShownCount();
    fChars.reserve(count);
    for (int line = 0; line < count; ++line) fChars.push_back(CharsOfLine(line));
    fTotalChars = std::accumulate(fChars.begin(), fChars.end(), 0);
}

int TAccessibleText::CharsOfLine(int line) const {
    const std::string_view bytes = fLines.GetLine(line);
    return CharsBefore(bytes, static_cast<int>(bytes.size()), fLines.Encoding());
}

// Makes the starts good up to line, at most one entry past the last line. Each start is the one
// before plus that line's length plus one for its '\n': lines of 3 and 5 characters start at 0 and
// 4, and the entry past them is 10, one more than Length().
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

int TAccessibleText::LineOf(int offset) {
    // Starts are found only as far as asked, a line at a time.
    while (fKnownStarts <= LineCount() && fStarts[fKnownStarts - 1] <= offset)
        FillStarts(fKnownStarts);
    const auto known = fStarts.begin() + fKnownStarts;
    const int line =
        static_cast<int>(std::upper_bound(fStarts.begin(), known, offset) - fStarts.begin()) - 1;
    // An offset past the text would find the extra entry, and a negative one would give -1.
    return std::clamp(line, 0, LineCount() - 1);
}

int TAccessibleText::OffsetOf(TBufferCoord place) {
    const int line = std::clamp(place.Line, 0, LineCount() - 1);
    return LineStart(line) + CharsBefore(fLines.GetLine(line), place.Byte, fLines.Encoding());
}

TBufferCoord TAccessibleText::PlaceOf(int offset) {
    offset = std::clamp(offset, 0, Length());
    const int line = LineOf(offset);
    return {line, ByteOfChar(fLines.GetLine(line), offset - LineStart(line), fLines.Encoding())};
}

QString TAccessibleText::Text(int start, int end) {
    start = std::clamp(start, 0, Length());
    end = std::clamp(end, start, Length());
    QString text;
    for (int line = LineOf(start); line < LineCount() && LineStart(line) < end; ++line) {
        const int from = std::max(0, start - LineStart(line));
        // The line's part stops before its '\n', which is added below only when the range goes
        // past it. With lines of 3 and 5 characters, Text(2, 6) takes one character, the break and
        // two more.
        const int to = std::min(LineLength(line), end - LineStart(line));
        const std::string_view bytes = fLines.GetLine(line);
        const int fromByte = ByteOfChar(bytes, from, fLines.Encoding());
        const int toByte = ByteOfChar(bytes, to, fLines.Encoding());
        text += TextOfBytes(bytes.substr(fromByte, toByte - fromByte), fLines.Encoding());
        if (LineStart(line) + LineLength(line) < end) text += QLatin1Char('\n');
    }
    return text;
}

void TAccessibleText::Follow(const TTextChange& change) {
    if (change.Kind == TTextChange::Cleared) TellWhole();
    const TLineChange& lines = change.Lines;
    const auto first = fChars.begin() + lines.Index;
    const auto gone = first + std::min(lines.Removed, LineCount() - lines.Index);
    // The old counts leave the total before the erase, which makes these iterators invalid.
    fTotalChars -= std::accumulate(first, gone, 0);
    const auto added = fChars.erase(first, gone);
    std::vector<int> counts(lines.Added);
    for (int i = 0; i < lines.Added; ++i) counts[i] = CharsOfLine(lines.Index + i);
    fChars.insert(added, counts.begin(), counts.end());
    fTotalChars += std::accumulate(counts.begin(), counts.end(), 0);
    // A line's start depends only on the lines before it, so the start of the first changed line
    // still holds and those after it are found anew.
    fKnownStarts = std::min(fKnownStarts, lines.Index + 1);
}

void TAccessibleText::Edited(const TTextEdit& edit) {
    if (fChanges.Whole) return;
    // A change too large to tell is never read: no UTF-16 unit takes more
    // than four bytes.
    const auto mostBytes = static_cast<std::size_t>(MaxToldUnits - fToldUnits) * 4;
    // This rules out only what is sure to pass the limit; the exact count of units is checked once
    // the text is decoded.
    if (fChanges.Edits.size() == MaxToldEdits || BytesOf(edit) > mostBytes) return TellWhole();
    TChange change = ChangeOf(edit);
    // An edit that leaves the same text has nothing to tell and takes up none of the limit.
    if (change.Removed.isEmpty() && change.Inserted.isEmpty()) return;
    fToldUnits += change.Removed.size() + change.Inserted.size();
    if (fToldUnits > MaxToldUnits) return TellWhole();
    fChanges.Edits.push_back(std::move(change));
}

std::size_t TAccessibleText::BytesOf(const TTextEdit& edit) const {
    std::size_t bytes = edit.Removed.size();
    VisitBetween(fLines, edit.Start, edit.InsertedEnd,
                 [&](std::string_view part) { bytes += part.size(); });
    return bytes;
}

// The edit's bytes are read with a few bytes around them, as far as the
// characters they join with reach, and what the two readings share is
// dropped: beside a stray byte, a byte typed may make one character of two.
TAccessibleText::TChange TAccessibleText::ChangeOf(const TTextEdit& edit) {
    const TTextEncoding encoding = fLines.Encoding();
    const std::string_view first = fLines.GetLine(edit.Start.Line);
    const std::string_view last = fLines.GetLine(edit.InsertedEnd.Line);
    // A place in virtual space lies past the line's bytes, so both ends are cut to them.
    const int start = std::min(edit.Start.Byte, static_cast<int>(first.size()));
    const int end = std::min(edit.InsertedEnd.Byte, static_cast<int>(last.size()));
    const int from = SteadyBefore(first, start, encoding);
    const int to = SteadyAfter(last, end, encoding);
    // The bytes around the edit are the same before and after it, so the old text is put together
    // from them and the bytes the edit removed.
    std::string removed(first.substr(from, start - from));
    removed.append(edit.Removed).append(last.substr(end, to - end));
    const std::string inserted =
        TextBetween(fLines, {edit.Start.Line, from}, {edit.InsertedEnd.Line, to});
    // Everything before from is untouched by the edit, so this offset holds in the old text as
    // well as in the new one.
    TChange change{LineStart(edit.Start.Line) + CharsBefore(first, from, encoding),
                   TextOfBytes(removed, encoding), TextOfBytes(inserted, encoding)};
    change.Position += DropCommon(change.Removed, change.Inserted);
    return change;
}

// Drops the edits gathered so far. Edited then adds nothing until TakeChanges hands the record
// over and starts an empty one.
void TAccessibleText::TellWhole() {
    fChanges.Edits.clear();
    fChanges.Whole = true;
}
