/*
 * Moves the caret and the selection over a store of lines, and edits the text by replacing one
 * range with bytes. Typing, pasting, line breaks and deletions go through Edit, which lets Apply
 * rewrite the lines, records the change it returns and puts the caret after the new text. Undo and
 * Redo hand recorded changes straight to Apply, so that replaying them records nothing new. A
 * place is a line and a byte, both from 0, and the byte may lie past the line's end when
 * ScrollPastEol is set; text inserted there is padded with blanks. fDesiredColumn carries the
 * caret's column from one vertical move to the next.
 */
#include "EditBuffer.h"

#include <algorithm>
#include <vector>

#include "Utf8Line.h"

namespace {

// Gives one line more than there are breaks, so never an empty list: "a\n" becomes "a" and "".
// JoinLines undoes it.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines(1);
    for (char byte : text) {
        if (byte == '\n')
            lines.emplace_back();
        else
            lines.back() += byte;
    }
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) joined += (i ? "\n" : "") + lines[i];
    return joined;
}

// Where text inserted at start ends.
TBufferCoord CoordAfter(TBufferCoord start, std::string_view text) {
    const size_t lastBreak = text.rfind('\n');
    if (lastBreak == std::string_view::npos)
        return {start.Line, start.Byte + static_cast<int>(text.size())};
    const auto breaks = std::count(text.begin(), text.end(), '\n');
    return {start.Line + static_cast<int>(breaks), static_cast<int>(text.size() - lastBreak - 1)};
}

// Drops trailing blanks; reports whether there were any.
bool TrimRight(std::string& line) {
    // For a line of nothing but blanks the search gives npos, and adding 1 wraps it to 0, so the
    // whole line is erased.
    const size_t kept = line.find_last_not_of(" \t") + 1;
    if (kept == line.size()) return false;
    line.erase(kept);
    return true;
}

int CharCount(std::string_view bytes) {
    const TUtf8Line text(bytes, 1);
    int count = 0;
    for (int at = 0; at < text.Size(); at = text.NextChar(at)) ++count;
    return count;
}

}  // namespace

int TEditBuffer::ColumnOf(TBufferCoord place) const {
    return TUtf8Line(fLines.GetLine(place.Line), Options.TabWidth).ColumnOf(place.Byte);
}

// The line must exist, as it is read before Clamped could correct it.
TBufferCoord TEditBuffer::PlaceAt(int line, int column) const {
    return Clamped({line, TUtf8Line(fLines.GetLine(line), Options.TabWidth).ByteAt(column)});
}

TBufferCoord TEditBuffer::Clamped(TBufferCoord place) const {
    place.Line = std::clamp(place.Line, 0, LineCount() - 1);
    const TUtf8Line text(fLines.GetLine(place.Line), Options.TabWidth);
    int byte = std::max(place.Byte, 0);
    if (byte > text.Size()) {
        // Past the text a byte stands for one blank cell, so the limit in columns is converted to
        // bytes. With 10 bytes shown 8 cells wide and MaxLeftChar 20, the furthest byte is 10 + 20
        // - 8 = 22. A line wider than MaxLeftChar ends at its own size.
        const int lastColumn = std::max(Options.MaxLeftChar, text.Width());
        byte = Options.ScrollPastEol ? std::min(byte, text.Size() + lastColumn - text.Width())
                                     : text.Size();
    }
    return {place.Line, text.CharStart(byte)};
}

// Expects a place that is already clamped. Ending the undo group here makes text typed after a
// caret move a separate undo step. fDesiredColumn is left to the caller.
void TEditBuffer::Place(TBufferCoord caret, bool extend) {
    if (extend)
        fSelection.ExtendTo(caret);
    else
        fSelection.MoveTo(caret);
    fUndo.BreakGroup();
}

void TEditBuffer::MoveCaret(TBufferCoord to, bool extend) {
    Place(Clamped(to), extend);
    fDesiredColumn = ColumnOf(Caret());
}

void TEditBuffer::MoveLeft(bool extend) {
    const TBufferCoord caret = Caret();
    if (caret.Byte == 0 && caret.Line > 0)
        MoveCaret({caret.Line - 1, LineSize(caret.Line - 1)}, extend);
    else
        MoveCaret({caret.Line, TUtf8Line(fLines.GetLine(caret.Line), 1).PrevChar(caret.Byte)},
                  extend);
}

// At a line's end the caret goes on to the next line only without ScrollPastEol. On the last line
// Clamped then holds it at the end.
void TEditBuffer::MoveRight(bool extend) {
    const TBufferCoord caret = Caret();
    const bool atEnd = caret.Byte >= LineSize(caret.Line);
    if (atEnd && !Options.ScrollPastEol && caret.Line + 1 < LineCount())
        MoveCaret({caret.Line + 1, 0}, extend);
    else
        MoveCaret({caret.Line, TUtf8Line(fLines.GetLine(caret.Line), 1).NextChar(caret.Byte)},
                  extend);
}

void TEditBuffer::MoveVertically(int lines, bool extend) {
    const int line = std::clamp(Caret().Line + lines, 0, LineCount() - 1);
    // Place rather than MoveCaret, so that fDesiredColumn survives: without ScrollPastEol, a caret
    // going down from column 30 through a short line returns to column 30 on the next long one.
    Place(PlaceAt(line, fDesiredColumn), extend);
}

void TEditBuffer::MoveToLineStart(bool extend) { MoveCaret({Caret().Line, 0}, extend); }

void TEditBuffer::MoveToLineEnd(bool extend) {
    MoveCaret({Caret().Line, LineSize(Caret().Line)}, extend);
}

void TEditBuffer::SelectAll() {
    const int last = LineCount() - 1;
    fSelection.Select({0, 0}, {last, LineSize(last)});
    // The selection was set without Place, so the undo group has to be ended here.
    fUndo.BreakGroup();
}

void TEditBuffer::SelectWordAt(TBufferCoord place, const TWordChars& wordChars) {
    const std::string_view line = fLines.GetLine(place.Line);
    // Without the cast, bytes of 0x80 and up could index the table with a negative number where
    // char is signed.
    const auto isWord = [&](int at) { return wordChars[static_cast<unsigned char>(line[at])]; };
    const int size = static_cast<int>(line.size());
    int begin = std::min(place.Byte, size);
    // A click just after a word's last character still means that word.
    if ((begin == size || !isWord(begin)) && begin > 0 && isWord(begin - 1)) --begin;
    // With no word at the place, the selection and the undo group stay as they were.
    if (begin >= size || !isWord(begin)) return;
    int end = begin;
    while (begin > 0 && isWord(begin - 1)) --begin;
    while (end < size && isWord(end)) ++end;
    fSelection.Select({place.Line, begin}, {place.Line, end});
    fDesiredColumn = ColumnOf(Caret());
    fUndo.BreakGroup();
}

// Bytes past a line's end are clipped, so blank space beyond the text adds nothing. A range from
// the end of one line to the start of the next gives just "\n".
std::string TEditBuffer::TextBetween(TBufferCoord begin, TBufferCoord end) const {
    std::string text;
    for (int line = begin.Line; line <= end.Line; ++line) {
        const std::string_view bytes = fLines.GetLine(line);
        const size_t from = line == begin.Line ? std::min<size_t>(begin.Byte, bytes.size()) : 0;
        const size_t to =
            line == end.Line ? std::min<size_t>(end.Byte, bytes.size()) : bytes.size();
        if (line > begin.Line) text += '\n';
        if (from < to) text.append(bytes.substr(from, to - from));
    }
    return text;
}

std::string TEditBuffer::SelectedText() const {
    return TextBetween(fSelection.Begin(), fSelection.End());
}

// Overwrites the lines that old and new have in common, then deletes the surplus or inserts what
// is missing. With three old lines and one new, the first is set and the two after it are deleted.
// Lines after the first are written only when they differ.
void TEditBuffer::WriteLines(int first, int oldCount, const std::vector<std::string>& lines) {
    const int newCount = static_cast<int>(lines.size());
    const int common = std::min(oldCount, newCount);
    for (int i = 0; i < common; ++i)
        if (i == 0 || fLines.GetLine(first + i) != lines[i]) fLines.SetLine(first + i, lines[i]);
    if (oldCount > newCount) fLines.DeleteLineRange(first + newCount, oldCount - newCount);
    if (newCount > oldCount) {
        // Blank lines first and their texts after, so that a long paste is
        // scanned once when the command ends rather than once per line.
        fLines.InsertEmptyLines(first + oldCount, newCount - oldCount);
        for (int i = oldCount; i < newCount; ++i) fLines.SetLine(first + i, lines[i]);
    }
}

// Returns what was removed and inserted, which is enough to reverse or repeat the change. A start
// past the line's end is filled up with blanks that count as inserted: "x" at byte 5 of "ab" gives
// startByte 2, Inserted "   x" and the line "ab   x".
TEditChange TEditBuffer::Apply(TBufferCoord start, TBufferCoord end, std::string_view bytes,
                               bool trim) {
    const std::string_view firstLine = fLines.GetLine(start.Line);
    const int startByte = std::min<int>(start.Byte, firstLine.size());
    const std::string padding(start.Byte - startByte, ' ');
    const int endByte = std::min<int>(end.Byte, fLines.GetLine(end.Line).size());

    TEditChange change;
    change.Start = {start.Line, startByte};
    change.Removed = TextBetween(change.Start, {end.Line, endByte});
    change.Inserted = padding + std::string(bytes);

    // firstLine is a view into the store, so the new lines are copied out before WriteLines
    // changes it. Removed is likewise read while the old text is still there.
    std::vector<std::string> lines =
        SplitLines(std::string(firstLine.substr(0, startByte)) + change.Inserted +
                   std::string(fLines.GetLine(end.Line).substr(endByte)));
    bool trimmed = false;
    // The last line is spared because the caret ends up in it, and blanks just typed must stay.
    // TrimRight stands before the || so that it runs for each line even once trimmed is true.
    if (trim)
        for (size_t i = 0; i + 1 < lines.size(); ++i) trimmed = TrimRight(lines[i]) || trimmed;
    if (trimmed) {
        // Trimming reached outside the replaced text, so the change is told as
        // the whole lines it rewrote.
        change.Removed = TextBetween({start.Line, 0}, {end.Line, LineSize(end.Line)});
        change.Start = {start.Line, 0};
        change.Inserted = JoinLines(lines);
    }
    WriteLines(start.Line, end.Line - start.Line + 1, lines);
    return change;
}

void TEditBuffer::Edit(TBufferCoord start, TBufferCoord end, std::string_view bytes,
                       TChangeKind kind) {
    const TBufferCoord caretBefore = Caret();
    const int startByte = std::min(start.Byte, LineSize(start.Line));
    // Repeats the padding Apply will add, and has to be worked out before Apply changes the line's
    // length. "x" at byte 5 of "ab" puts the caret at 2 + 4 = 6. Trimming can't upset this, as it
    // skips the caret's line.
    const TBufferCoord caretAfter = CoordAfter(
        {start.Line, startByte}, std::string(start.Byte - startByte, ' ') + std::string(bytes));
    TEditChange change = Apply(start, end, bytes, Options.TrimTrailingSpaces);
    change.Kind = kind;
    change.CaretBefore = caretBefore;
    change.CaretAfter = caretAfter;
    fUndo.Record(std::move(change), Options.GroupUndo);
    // Set directly and not through Place, which would end the undo group after each typed
    // character.
    fSelection.MoveTo(caretAfter);
    fDesiredColumn = ColumnOf(caretAfter);
}

void TEditBuffer::Type(std::string_view bytes) {
    TBufferCoord end = fSelection.End();
    // In overwrite mode the range grows by as many characters as are typed, but not beyond the
    // line's end: "xy" typed at byte 1 of "abcd" gives "axyd". A selection is replaced as in
    // insert mode.
    if (fSelection.IsEmpty() && !Options.InsertMode) {
        const TUtf8Line line(fLines.GetLine(end.Line), 1);
        for (int n = CharCount(bytes); n > 0 && end.Byte < line.Size(); --n)
            end.Byte = line.NextChar(end.Byte);
    }
    Edit(fSelection.Begin(), end, bytes, TChangeKind::Typing);
}

void TEditBuffer::Paste(std::string_view bytes) {
    Edit(fSelection.Begin(), fSelection.End(), bytes, TChangeKind::Other);
}

void TEditBuffer::LineBreak() {
    std::string text = "\n";
    if (Options.AutoIndent) {
        const std::string_view line = fLines.GetLine(fSelection.Begin().Line);
        // A line of blanks alone gives npos, which the minimum turns into the line's size.
        const size_t indent = std::min<size_t>(line.find_first_not_of(" \t"), line.size());
        // Only blanks left of the break are copied. Breaking "    foo" at byte 2 copies two, and
        // the two that move down with "foo" make up its indent of four.
        text.append(line.substr(0, std::min<size_t>(indent, fSelection.Begin().Byte)));
    }
    Edit(fSelection.Begin(), fSelection.End(), text, TChangeKind::LineBreak);
}

void TEditBuffer::DeleteSelection() {
    if (!fSelection.IsEmpty()) Edit(fSelection.Begin(), fSelection.End(), "", TChangeKind::Other);
}

// In the blank space past a line's end this just moves the caret one cell back and records no
// change. At byte 0 it joins the line to the one before, and at the start of the document it does
// nothing.
void TEditBuffer::DeleteLastChar() {
    if (!fSelection.IsEmpty()) return DeleteSelection();
    const TBufferCoord caret = Caret();
    const int size = LineSize(caret.Line);
    if (caret.Byte > size)
        MoveCaret({caret.Line, caret.Byte - 1}, false);
    else if (caret.Byte > 0)
        Edit({caret.Line, TUtf8Line(fLines.GetLine(caret.Line), 1).PrevChar(caret.Byte)}, caret, "",
             TChangeKind::DeleteBack);
    else if (caret.Line > 0)
        Edit({caret.Line - 1, LineSize(caret.Line - 1)}, caret, "", TChangeKind::DeleteBack);
}

void TEditBuffer::DeleteChar() {
    if (!fSelection.IsEmpty()) return DeleteSelection();
    const TBufferCoord caret = Caret();
    // At or past the end of the line, the next line is joined on at the caret: from byte 5 of
    // "ab", a following "cd" gives "ab   cd".
    if (caret.Byte < LineSize(caret.Line))
        Edit(caret, {caret.Line, TUtf8Line(fLines.GetLine(caret.Line), 1).NextChar(caret.Byte)}, "",
             TChangeKind::DeleteForward);
    else if (caret.Line + 1 < fLines.Count())
        Edit(caret, {caret.Line + 1, 0}, "", TChangeKind::DeleteForward);
}

void TEditBuffer::Undo() {
    if (!fUndo.CanUndo()) return;
    const TUndoStep step = fUndo.TakeUndo();
    // Newest first, since the places of a change fit the text as the changes before it left it.
    // The range to replace runs from Start to where Inserted ended. Trimming is off so that the
    // removed text comes back byte for byte.
    for (auto change = step.rbegin(); change != step.rend(); ++change)
        Apply(change->Start, CoordAfter(change->Start, change->Inserted), change->Removed, false);
    fSelection.MoveTo(step.front().CaretBefore);
    fDesiredColumn = ColumnOf(Caret());
}

void TEditBuffer::Redo() {
    if (!fUndo.CanRedo()) return;
    const TUndoStep step = fUndo.TakeRedo();
    // Oldest first, the order in which the changes were made, with the range now measured by the
    // removed text.
    for (const TEditChange& change : step)
        Apply(change.Start, CoordAfter(change.Start, change.Removed), change.Inserted, false);
    fSelection.MoveTo(step.back().CaretAfter);
    fDesiredColumn = ColumnOf(Caret());
}

// Recorded changes hold places that fit only the text they were made in, so they are dropped along
// with the caret's position. The lines themselves are not touched.
void TEditBuffer::Reset() {
    fUndo.Clear();
    fSelection.MoveTo({0, 0});
    fDesiredColumn = 0;
}
