#include "TextChanges.h"

#include <algorithm>
#include <string>
#include <utility>

#include "Indentation.h"
#include "NewLines.h"
#include "TextBetween.h"

namespace {

int LineSize(const TLineStore& lines, int line) {
    return static_cast<int>(lines.GetLine(line).size());
}

// Whether a change stays inside one line of the store: it brings no line
// break, so the line is edited where it lies.
bool ChangesOneLine(const TLineStore& lines, TBufferCoord start, TBufferCoord end,
                    std::string_view bytes) {
    return start.Line == end.Line && lines.Count() > 0 &&
           bytes.find('\n') == std::string_view::npos;
}

// Writes lines in place of oldCount lines from first. The lines that keep
// their records are the first ones, or the last ones when keepLast: a break
// at a line's start inserts a line before it, and a deleted line is the one
// that goes, so bookmarks and range slots stay with their text. Only the kept
// records are written line by line; the lines beyond them go in, or out, as
// one block.
void WriteLines(TLineStore& store, int first, int oldCount, const TNewLines& lines, bool keepLast) {
    oldCount = std::min(oldCount, store.Count() - first);
    const int newCount = lines.Count();
    if (oldCount > newCount)
        store.DeleteLineRange(keepLast ? first : first + newCount, oldCount - newCount);
    // The lines beyond the old count go in as one block, read straight from
    // the inserted text, before the kept records when keepLast, else after.
    const int blockFirst = keepLast ? 0 : oldCount;
    const int blockEnd = blockFirst + std::max(0, newCount - oldCount);
    if (blockEnd > blockFirst) {
        const std::string_view block = lines.Inserted(blockFirst, blockEnd);
        store.InsertLines(first + blockFirst, block);
        // The tail is added where the block's last line lies, not copied
        // with it into a string of its own.
        if (blockEnd == newCount && lines.HasTail()) {
            const int lastLine = first + newCount - 1;
            store.EditLine(lastLine, LineSize(store, lastLine), 0, lines.Tail());
        }
    }
    for (int i = 0; i < newCount; ++i) {
        if (i >= blockFirst && i < blockEnd) continue;
        const std::string line = lines.Line(i);
        if (store.GetLine(first + i) != line) store.SetLine(first + i, line);
    }
}

// Rewrite's work where the change starts and ends at a line's start: the
// last line keeps its record and its bytes, and the text's last piece goes
// before them.
void RewriteBefore(TLineStore& lines, int first, int last, std::string_view bytes) {
    const size_t lastBreak = bytes.rfind('\n');
    const std::string_view lastPiece =
        lastBreak == std::string_view::npos ? bytes : bytes.substr(lastBreak + 1);
    if (!lastPiece.empty()) lines.EditLine(last, 0, 0, lastPiece);
    if (lastBreak == std::string_view::npos)
        lines.DeleteLineRange(first, last - first);
    else
        WriteLines(lines, first, last - first, TNewLines(bytes.substr(0, lastBreak), ""), true);
}

// Rewrite's work for every other change: the first line keeps its record and
// its head where they lie, so a line break in a long line copies only what
// moves to the new line.
void RewriteAfter(TLineStore& lines, TBufferCoord start, TBufferCoord end, std::string_view bytes) {
    // The tail moves to another line, and its own may go first.
    std::string tail(lines.GetLine(end.Line).substr(end.Byte));
    const int removed = LineSize(lines, start.Line) - start.Byte;
    const size_t firstBreak = bytes.find('\n');
    if (firstBreak == std::string_view::npos) {
        if (removed > 0 || !bytes.empty() || !tail.empty())
            lines.EditLine(start.Line, start.Byte, removed, std::string(bytes) + tail);
        return lines.DeleteLineRange(start.Line + 1, end.Line - start.Line);
    }
    const std::string_view firstPiece = bytes.substr(0, firstBreak);
    if (removed > 0 || !firstPiece.empty())
        lines.EditLine(start.Line, start.Byte, removed, firstPiece);
    WriteLines(lines, start.Line + 1, end.Line - start.Line,
               TNewLines(bytes.substr(firstBreak + 1), std::move(tail)), false);
}

// Writes bytes in place of start to end, as Revert and Reapply do: no record,
// no trimming.
void Rewrite(TLineStore& lines, TBufferCoord start, TBufferCoord end, std::string_view bytes) {
    if (ChangesOneLine(lines, start, end, bytes)) {
        const int size = LineSize(lines, start.Line);
        const int startByte = std::min(start.Byte, size);
        const int endByte = std::clamp(end.Byte, startByte, size);
        return lines.EditLine(start.Line, startByte, endByte - startByte, bytes);
    }
    // Only an empty store lacks the lines of a change.
    if (end.Line >= lines.Count())
        return WriteLines(lines, start.Line, end.Line - start.Line + 1, TNewLines(bytes, ""), true);
    const int startByte = std::min(start.Byte, LineSize(lines, start.Line));
    const int endByte = std::min(end.Byte, LineSize(lines, end.Line));
    if (startByte == 0 && endByte == 0) return RewriteBefore(lines, start.Line, end.Line, bytes);
    RewriteAfter(lines, {start.Line, startByte}, {end.Line, endByte}, bytes);
}

// Drops the trailing blanks of lines first to end - 1; returns how many.
std::size_t TrimLines(TLineStore& lines, int first, int end) {
    std::size_t trimmed = 0;
    for (int line = first; line < end; ++line) {
        const std::string_view text = lines.GetLine(line);
        const int kept = static_cast<int>(WithoutTrailingBlanks(text).size());
        if (kept == static_cast<int>(text.size())) continue;
        trimmed += text.size() - kept;
        lines.EditLine(line, kept, static_cast<int>(text.size()) - kept, "");
    }
    return trimmed;
}

// Apply's work for a change inside one line of a store that has it, bringing
// no line break: it costs what the change holds, not the line.
TEditChange ApplyInLine(TLineStore& lines, TBufferCoord start, int endByte,
                        std::string_view bytes) {
    const int size = LineSize(lines, start.Line);
    const int startByte = std::min(start.Byte, size);
    endByte = std::clamp(endByte, startByte, size);
    TEditChange change;
    change.Start = {start.Line, startByte};
    change.Removed = lines.GetLine(start.Line).substr(startByte, endByte - startByte);
    const std::string inserted = std::string(start.Byte - startByte, ' ').append(bytes);
    // Bytes that are already there need no rescan and no repaint.
    if (inserted != change.Removed) Rewrite(lines, change.Start, {start.Line, endByte}, inserted);
    change.InsertedEnd = {start.Line, startByte + static_cast<int>(inserted.size())};
    change.InsertedSize = inserted.size();
    return change;
}

// Apply's work for every other change: whole lines are rewritten.
TEditChange ApplyLines(TLineStore& lines, TBufferCoord start, TBufferCoord end,
                       std::string_view bytes, bool trim) {
    const std::string_view firstLine = lines.GetLine(start.Line);
    const int startByte = std::min<int>(start.Byte, firstLine.size());
    const int endByte = std::min<int>(end.Byte, lines.GetLine(end.Line).size());
    // Trimming may reach into the head, blanks that then go with the change.
    const int kept = trim ? KeptByTrimming(firstLine.substr(0, startByte), bytes) : startByte;
    TEditChange change;
    change.MadeFirstLine = lines.Count() == 0;
    change.Start = {start.Line, kept};
    change.Removed = TextBetween(lines, change.Start, {end.Line, endByte});
    // Blanks of the head and filler spaces lead the text; without them, a
    // long paste is written from where it lies.
    const std::string lead = std::string(firstLine.substr(kept, startByte - kept)) +
                             std::string(start.Byte - startByte, ' ');
    const std::string led = lead.empty() ? std::string() : lead + std::string(bytes);
    const std::string_view written = lead.empty() ? bytes : std::string_view(led);
    Rewrite(lines, change.Start, {end.Line, endByte}, written);
    change.InsertedEnd = CoordAfter(change.Start, written);
    change.InsertedSize = written.size();
    // Where the change ends no blanks are trimmed: the caret is there.
    if (trim) change.InsertedSize -= TrimLines(lines, change.Start.Line, change.InsertedEnd.Line);
    return change;
}

}  // namespace

TEditChange TTextChanges::Apply(TBufferCoord start, TBufferCoord end, std::string_view bytes,
                                bool trim) {
    TEditChange change = Applied(start, end, bytes, trim);
    Tell(change.Start, change.Removed, change.InsertedEnd);
    return change;
}

TEditChange TTextChanges::Applied(TBufferCoord start, TBufferCoord end, std::string_view bytes,
                                  bool trim) {
    // Where the change ends no blanks are trimmed, so a change within one
    // line never trims.
    if (ChangesOneLine(fLines, start, end, bytes))
        return ApplyInLine(fLines, start, end.Byte, bytes);
    return ApplyLines(fLines, start, end, bytes, trim);
}

void TTextChanges::Revert(TEditChange& change) {
    change.Inserted = TextBetween(fLines, change.Start, change.InsertedEnd);
    // The text after the change keeps its bytes, so where the text put back
    // ends is found from them, not by reading through it.
    const int linesBefore = fLines.ShownCount();
    const int tail = LineSize(fLines, change.InsertedEnd.Line) - change.InsertedEnd.Byte;
    Rewrite(fLines, change.Start, change.InsertedEnd, change.Removed);
    if (change.MadeFirstLine) fLines.Delete(0);
    const int endLine = change.InsertedEnd.Line + fLines.ShownCount() - linesBefore;
    Tell(change.Start, change.Inserted, {endLine, LineSize(fLines, endLine) - tail});
}

void TTextChanges::Reapply(TEditChange& change) {
    Rewrite(fLines, change.Start, CoordAfter(change.Start, change.Removed), change.Inserted);
    Tell(change.Start, change.Removed, change.InsertedEnd);
    // Done again, the change finds its text in the store.
    change.Inserted = std::string();
}

void TTextChanges::Tell(TBufferCoord start, std::string_view removed,
                        TBufferCoord insertedEnd) const {
    if (OnEdit) OnEdit({start, removed, insertedEnd});
}
