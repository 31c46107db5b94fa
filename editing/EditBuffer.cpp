/*
 * Carries out the caret moves, selection changes and editing commands on a line store. A command
 * works out a range and its new bytes and passes them, often through ReplaceSelection,
 * ReplaceLines or DeleteLines, to Edit and on to Write, which applies the change, puts the caret
 * and records the change for undo. AsOneStep joins the writes of one command, and Undo and Redo
 * run the recorded changes backward or forward. The commands share the selection and the desired
 * column, and Follow brings the column marks and the selection in line with a change of the text.
 */
#include "EditBuffer.h"

#include <algorithm>

#include "Indentation.h"
#include "ScopeGuard.h"
#include "TextBetween.h"
#include "Utf8Line.h"

namespace {

// Gives at least one line: empty text gives one empty line, and "a\n" gives "a" and an empty line.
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

// Undoes SplitLines: breaks stand between the lines and none follows the last, so text that
// replaces whole lines leaves the last one's own break alone.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) joined += (i ? "\n" : "") + lines[i];
    return joined;
}

// CR LF, LF and CR each end a line; the editing commands know '\n' only.
std::string WithLineFeeds(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            bytes += text[i];
            continue;
        }
        bytes += '\n';
        // The LF of a CR LF pair is skipped, so "a\r\n\rb" becomes "a\n\nb", with two breaks and
        // not three.
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    return bytes;
}

// Typed text as a keyboard could have typed it: line ends as breaks, and no
// control character but tab.
std::string TypedText(std::string_view text) {
    std::string bytes = WithLineFeeds(text);
    std::erase_if(bytes, [](char byte) {
        // Compared as a signed char, bytes from 0x80 up would be negative and fall out as control
        // characters, and with them text beyond ASCII.
        const auto code = static_cast<unsigned char>(byte);
        return (code < 0x20 && byte != '\t' && byte != '\n') || code == 0x7F;
    });
    return bytes;
}

int CharCount(std::string_view bytes, TTextEncoding encoding) {
    // Counting characters needs no columns, so the tab width of 1 has no bearing on the result.
    const TUtf8Line text(bytes, 1, encoding);
    int count = 0;
    for (int at = 0; at < text.Size(); at = text.NextChar(at)) ++count;
    return count;
}

// A place on a line whose indentation ended at oldEnd and now ends at newEnd:
// text keeps its place, a line's start stays its start, and a place inside
// the indentation stays inside it.
int Reindented(int byte, int oldEnd, int newEnd) {
    // Without this test, a place at the start of an unindented line would move along with the
    // text. With an indentation cut from 4 to 2 bytes, byte 6 becomes 4, byte 3 becomes 2 and byte
    // 0 stays.
    if (byte == 0) return 0;
    return byte >= oldEnd ? byte + newEnd - oldEnd : std::min(byte, newEnd);
}

}  // namespace

// Calls nest: Type runs LineBreak, which runs DeleteSelection, each with a begin and end of its
// own. The guard ends the compound however body is left, and hands over the selection as it then
// stands, because a body may still set it after its last write, as Reindent does.
template <class Body>
void TEditBuffer::AsOneStep(Body&& body) {
    fUndo.BeginCompound();
    const TScopeGuard end([this] { fUndo.EndCompound(fSelection); });
    body();
}

int TEditBuffer::ColumnOf(TBufferCoord place) const {
    return fColumns.ColumnOf(place.Line, place.Byte);
}

// ByteAt may answer with an offset far past the line's end; Clamped cuts it to what the options
// let the caret reach.
TBufferCoord TEditBuffer::PlaceAt(int line, int column) const {
    return Clamped({line, fColumns.ByteAt(line, column)});
}

// Brings a place onto an existing line, within the reach the options allow and onto the start of a
// character. The width, which may cost a walk, is asked for only when the byte lies past the text.
TBufferCoord TEditBuffer::Clamped(TBufferCoord place) const {
    place.Line = std::clamp(place.Line, 0, LineCount() - 1);
    const TUtf8Line text = Chars(fLines.GetLine(place.Line), TabWidth());
    int byte = std::max(place.Byte, 0);
    if (byte > text.Size()) {
        const int width = fColumns.Width(place.Line);
        // Past the end each byte is one column. A line of a tab and two letters with tab width 8
        // has 3 bytes and 10 columns; with MaxLeftChar 80 the last byte allowed is 3 + 80 - 10 =
        // 73, which is column 80.
        const int lastColumn = std::max(Options.MaxLeftChar, width);
        byte =
            Options.ScrollPastEol ? std::min(byte, text.Size() + lastColumn - width) : text.Size();
    }
    return {place.Line, text.CharStart(byte)};
}

// Leaves fDesiredColumn alone, so that MoveVertically can use it; other moves go through
// MoveCaret, which sets it. Breaking the undo group keeps typing after a caret move apart from
// typing before it.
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

// Unlike MoveCaret this does not break the undo group: Write calls it after an edit, and a break
// there would keep successive typing from forming a group.
void TEditBuffer::PutCaret(TBufferCoord at) {
    fSelection.MoveTo(Clamped(at));
    fDesiredColumn = ColumnOf(Caret());
}

void TEditBuffer::MoveLeft(bool extend) {
    const TBufferCoord caret = Caret();
    if (caret.Byte == 0 && caret.Line > 0)
        MoveCaret({caret.Line - 1, LineSize(caret.Line - 1)}, extend);
    else
        MoveCaret({caret.Line, Chars(fLines.GetLine(caret.Line), 1).PrevChar(caret.Byte)}, extend);
}

void TEditBuffer::MoveRight(bool extend) {
    const TBufferCoord caret = Caret();
    const bool atEnd = caret.Byte >= LineSize(caret.Line);
    // With ScrollPastEol the caret goes on into the virtual space instead of wrapping to the next
    // line.
    if (atEnd && !Options.ScrollPastEol && caret.Line + 1 < LineCount())
        MoveCaret({caret.Line + 1, 0}, extend);
    else
        MoveCaret({caret.Line, Chars(fLines.GetLine(caret.Line), 1).NextChar(caret.Byte)}, extend);
}

void TEditBuffer::MoveVertically(int lines, bool extend) {
    const int line = std::clamp(Caret().Line + lines, 0, LineCount() - 1);
    // Place, not MoveCaret, keeps the desired column through short lines: from column 40 across a
    // line of 10 columns, the caret is back at 40 on the next line that is long enough.
    Place(PlaceAt(line, fDesiredColumn), extend);
}

void TEditBuffer::MoveToLineStart(bool extend) { MoveCaret({Caret().Line, 0}, extend); }

void TEditBuffer::MoveToLineEnd(bool extend) {
    MoveCaret({Caret().Line, LineSize(Caret().Line)}, extend);
}

void TEditBuffer::MoveWordRight(const TWordChars& chars, bool extend) {
    const TBufferCoord caret = Caret();
    // From the line's end or beyond, the move stops at the next line's start, even when that line
    // begins with blanks.
    if (caret.Byte < LineSize(caret.Line))
        MoveCaret({caret.Line,
                   NextWordStart(fLines.GetLine(caret.Line), caret.Byte, chars, fLines.Encoding())},
                  extend);
    else if (caret.Line + 1 < LineCount())
        MoveCaret({caret.Line + 1, 0}, extend);
}

void TEditBuffer::MoveWordLeft(const TWordChars& chars, bool extend) {
    const TBufferCoord caret = Caret();
    if (caret.Byte > 0)
        MoveCaret({caret.Line,
                   PrevWordStart(fLines.GetLine(caret.Line), caret.Byte, chars, fLines.Encoding())},
                  extend);
    else if (caret.Line > 0)
        MoveCaret({caret.Line - 1, LineSize(caret.Line - 1)}, extend);
}

void TEditBuffer::Select(TBufferCoord anchor, TBufferCoord caret) {
    fSelection.Select(Clamped(anchor), Clamped(caret));
    fDesiredColumn = ColumnOf(Caret());
    fUndo.BreakGroup();
}

void TEditBuffer::SelectAll() {
    const int last = LineCount() - 1;
    TBufferCoord end{last, LineSize(last)};
    if (fSelection.Mode() == smColumn)
        end.Byte = Chars(fLines.GetLine(last), TabWidth())
                       .CharFrom(std::max(fLines.WidestLineWidth(), ColumnOf(end)));
    Select({0, 0}, end);
}

// The line is read before Select clamps anything, so place.Line must be an existing line. Where no
// word is found the selection stays as it was.
void TEditBuffer::SelectWordAt(TBufferCoord place, const TWordChars& wordChars) {
    const TByteRun word =
        WordAround(fLines.GetLine(place.Line), place.Byte, wordChars, fLines.Encoding());
    if (word.Begin == word.End) return;
    Select({place.Line, word.Begin}, {place.Line, word.End});
}

void TEditBuffer::SetSelectionMode(TSelectionMode mode) {
    fSelection.SetMode(mode);
    fUndo.BreakGroup();
}

namespace {

// Hands append the pieces of the text a selection covers, in order.
template <class Append>
void VisitSelected(const TLineStore& lines, const TSelection& selection, Append&& append) {
    if (selection.IsEmpty()) return;
    if (selection.Mode() == smNormal)
        return VisitBetween(lines, selection.Begin(), selection.End(), append);
    const TSelectionShape shape(selection, lines);
    for (int line = shape.FirstLine(); line <= shape.LastLine(); ++line) {
        const std::string_view bytes = lines.GetLine(line);
        const TLineSpan span = shape.SpanOn(line);
        // A span may reach past the line's text, in a column block above all; only bytes that
        // exist are handed on, so a short line gives an empty piece.
        const int begin = std::min<int>(span.Begin, bytes.size());
        const int end = std::min<int>(span.End, bytes.size());
        // A block has breaks between its rows only, while whole lines each bring their own: over
        // "abc" and "d", a block of bytes 1 to 3 gives "bc\n" and line mode gives "abc\nd\n".
        // ReplaceSelection and InsertSelected count on that last break.
        if (selection.Mode() == smColumn && line > shape.FirstLine()) append("\n");
        append(bytes.substr(begin, end - begin));
        if (selection.Mode() == smLine) append("\n");
    }
}

}  // namespace

std::string TEditBuffer::TextOf(const TSelection& selection) const {
    return Gathered([&](auto&& append) { VisitSelected(fLines, selection, append); });
}

// Shares its walk with TextOf, so the size equals the length of that text without the text being
// built.
std::size_t TEditBuffer::TextSizeOf(const TSelection& selection) const {
    std::size_t size = 0;
    VisitSelected(fLines, selection, [&](std::string_view part) { size += part.size(); });
    return size;
}

// Puts lines in place of first to last; the counts may differ, as when InsertBlock runs past the
// document's end. The whole range goes through one Edit, which leaves the caret at the end of the
// new text, so callers that want it elsewhere put it there afterwards.
void TEditBuffer::ReplaceLines(int first, int last, const std::vector<std::string>& lines,
                               TChangeKind kind) {
    const auto same = [&] {
        for (int i = 0; i < static_cast<int>(lines.size()); ++i)
            if (fLines.GetLine(first + i) != lines[i]) return false;
        return static_cast<int>(lines.size()) == last - first + 1;
    };
    // A replacement that changes nothing must not leave an undo step.
    if (same()) return;
    Edit({first, 0}, {last, LineSize(last)}, JoinLines(lines), kind);
}

void TEditBuffer::ReplaceSelection(std::string_view bytes, TChangeKind kind) {
    if (fSelection.IsEmpty() || fSelection.Mode() == smNormal)
        return Edit(fSelection.Begin(), fSelection.End(), bytes, kind);
    if (fSelection.Mode() == smColumn) {
        // DeleteBlock leaves the caret at the block's top left corner, and the bytes go in there,
        // on that one line.
        DeleteBlock();
        return Edit(Caret(), Caret(), bytes, kind);
    }
    const int first = fSelection.Begin().Line;
    const int last = fSelection.End().Line;
    // Putting empty text in the lines' place would leave an empty line behind, so the lines are
    // removed with a break.
    if (bytes.empty()) return DeleteLines(first, last);
    // The text takes the lines' place as whole lines: a final break in it
    // is the selected lines' own last break.
    if (bytes.back() == '\n') bytes.remove_suffix(1);
    Edit({first, 0}, {last, LineSize(last)}, bytes, kind);
}

// A removed line must take one line break with it: the one after it, or, at the document's end,
// the one before it. When all lines go there is no such break, and one empty line remains.
void TEditBuffer::DeleteLines(int first, int last) {
    if (last + 1 < fLines.Count())
        Edit({first, 0}, {last + 1, 0}, "", TChangeKind::Other);
    else if (first > 0)
        Edit({first - 1, LineSize(first - 1)}, {last, LineSize(last)}, "", TChangeKind::Other);
    else
        Edit({0, 0}, {last, LineSize(last)}, "", TChangeKind::Other);
    // When the last lines went, first is past the end and Clamped brings the caret to the start of
    // the new last line; the edit itself left it at that line's end.
    PutCaret({first, 0});
}

void TEditBuffer::DeleteBlock() {
    const TSelectionShape shape = Shape();
    std::vector<std::string> lines;
    for (int line = shape.FirstLine(); line <= shape.LastLine(); ++line) {
        const std::string_view text = fLines.GetLine(line);
        // The span is asked for line by line, because the same columns can lie at different bytes
        // on each line.
        const TLineSpan span = shape.SpanOn(line);
        const size_t begin = std::min<size_t>(span.Begin, text.size());
        const size_t end = std::min<size_t>(span.End, text.size());
        lines.push_back(std::string(text.substr(0, begin)) + std::string(text.substr(end)));
    }
    // Taken before the lines change, since the shape is worked out from the text and selection as
    // they are now.
    const TBufferCoord topLeft{shape.FirstLine(), shape.SpanOn(shape.FirstLine()).Begin};
    ReplaceLines(shape.FirstLine(), shape.LastLine(), lines);
    PutCaret(topLeft);
}

// Inserts each piece at the same column on successive lines, starting at the line of at, and
// leaves the caret after the last piece.
void TEditBuffer::InsertBlock(TBufferCoord at, std::string_view bytes) {
    const std::vector<std::string> pieces = SplitLines(bytes);
    const int column = ColumnOf(at);
    const int last = at.Line + static_cast<int>(pieces.size()) - 1;
    std::vector<std::string> lines;
    int endByte = 0;
    for (int line = at.Line; line <= last; ++line) {
        const std::string_view text = fLines.GetLine(line);
        const int byte = Chars(text, TabWidth()).CharFrom(column);
        // A line that ends left of the column is filled up with spaces: with 5 bytes of text and
        // the column at byte 8, kept is 5 and 3 spaces go in before the piece.
        const int kept = std::min<int>(byte, text.size());
        const std::string& piece = pieces[line - at.Line];
        lines.push_back(std::string(text.substr(0, kept)) + std::string(byte - kept, ' ') + piece +
                        std::string(text.substr(kept)));
        endByte = byte + static_cast<int>(piece.size());
    }
    ReplaceLines(at.Line, std::min(last, LineCount() - 1), lines);
    PutCaret({last, endByte});
}

void TEditBuffer::DeleteSelection() {
    AsOneStep([&] {
        if (fSelection.IsEmpty()) return;
        switch (fSelection.Mode()) {
            case smNormal:
                return Edit(fSelection.Begin(), fSelection.End(), "", TChangeKind::Other);
            case smColumn:
                return DeleteBlock();
            case smLine:
                return DeleteLines(fSelection.Begin().Line, fSelection.End().Line);
        }
    });
}

// Each break goes through LineBreak and so gets the auto indent a typed one would: "a\nb" is a, a
// break with its indent, then b, in one undo step.
void TEditBuffer::Type(std::string_view bytes) {
    const std::string text = TypedText(bytes);
    AsOneStep([&] {
        size_t lineStart = 0;
        for (size_t lineEnd; (lineEnd = text.find('\n', lineStart)) != std::string::npos;
             lineStart = lineEnd + 1) {
            TypeOnLine(std::string_view(text).substr(lineStart, lineEnd - lineStart));
            LineBreak();
        }
        TypeOnLine(std::string_view(text).substr(lineStart));
    });
}

// A selection is replaced even in overwrite mode. Otherwise as many characters are overwritten as
// are typed, counted as characters since their byte lengths may differ, and never past the line's
// end: "xyz" typed at byte 3 of "abcde" replaces "de" and gives "abcxyz".
void TEditBuffer::TypeOnLine(std::string_view bytes) {
    if (!fSelection.IsEmpty() || Options.InsertMode)
        return ReplaceSelection(bytes, TChangeKind::Typing);
    TBufferCoord end = Caret();
    const TUtf8Line line = Chars(fLines.GetLine(end.Line), 1);
    for (int n = CharCount(bytes, fLines.Encoding()); n > 0 && end.Byte < line.Size(); --n)
        end.Byte = line.NextChar(end.Byte);
    Edit(Caret(), end, bytes, TChangeKind::Typing);
}

// Returns where the inserted text starts and leaves the caret at its end, so that DropSelection
// can select what lies between.
TBufferCoord TEditBuffer::InsertSelected(TBufferCoord at, std::string_view bytes,
                                         TSelectionMode mode) {
    if (mode == smColumn) {
        InsertBlock(at, bytes);
        return at;
    }
    // Whole lines go in ahead of the line at at. The break that ends their text pushes that line
    // down unchanged.
    if (mode == smLine) at.Byte = 0;
    Edit(at, at, bytes, TChangeKind::Other);
    return at;
}

void TEditBuffer::Paste(std::string_view text, TSelectionMode shape) {
    // Our own copies hold no CR and are pasted where they lie: a whole file
    // on the clipboard is not copied once more on its way in.
    std::string converted;
    if (text.find('\r') != std::string_view::npos) converted = WithLineFeeds(text);
    // Any CR in the text yields a '\n', so converted is empty exactly when there was nothing to
    // convert.
    const std::string_view bytes = converted.empty() ? text : converted;
    AsOneStep([&] {
        if (shape == smNormal ||
            (shape == smLine && fSelection.Mode() == smLine && !fSelection.IsEmpty()))
            return ReplaceSelection(bytes, TChangeKind::Other);
        // The deletion comes first because it settles the caret at which the block or the lines go
        // in.
        DeleteSelection();
        InsertSelected(Caret(), bytes, shape);
    });
}

void TEditBuffer::LineBreak() {
    AsOneStep([&] {
        DeleteSelection();
        std::string text = "\n";
        if (Options.AutoIndent) {
            const std::string_view line = fLines.GetLine(Caret().Line);
            // On a line of blanks only, the search gives npos, and the minimum makes the whole
            // line its indentation.
            const size_t indent = std::min<size_t>(line.find_first_not_of(" \t"), line.size());
            // A break inside the indentation copies only the blanks before the caret. With the
            // caret at byte 2 of "    x", two blanks are copied and the two after the caret follow
            // them, so x keeps its indentation of 4.
            text.append(line.substr(0, std::min<size_t>(indent, Caret().Byte)));
        }
        Edit(Caret(), Caret(), text, TChangeKind::LineBreak);
    });
}

void TEditBuffer::InsertLine() {
    AsOneStep([&] {
        DeleteSelection();
        const TBufferCoord caret = Caret();
        Edit(caret, caret, "\n", TChangeKind::LineBreak);
        // The edit moved the caret behind the new break; it goes back, so that the new line opens
        // below it.
        PutCaret(caret);
    });
}

void TEditBuffer::DeleteLastChar() {
    AsOneStep([&] {
        if (!fSelection.IsEmpty()) return DeleteSelection();
        const TBufferCoord caret = Caret();
        const std::string_view text = fLines.GetLine(caret.Line);
        // In the virtual space there is no byte to delete, so only the caret steps back.
        if (caret.Byte > static_cast<int>(text.size())) {
            MoveCaret({caret.Line, caret.Byte - 1}, false);
        } else if (Options.SmartTabDelete && caret.Byte > 0 &&
                   IsBlankLine(text.substr(0, caret.Byte))) {
            // With only blanks before the caret, one keystroke goes back to a shallower
            // indentation found above instead of one character.
            const int target = IndentAbove(caret.Line, ColumnOf(caret));
            ReplaceLines(caret.Line, caret.Line,
                         {*Respaced(text, caret.Byte, target, TabWidth(), fLines.Encoding())},
                         TChangeKind::DeleteBack);
            // Replacing the line left the caret at the line's end, so it must be put at the new
            // indentation.
            PutCaret(PlaceAt(caret.Line, target));
        } else if (caret.Byte > 0) {
            Edit({caret.Line, Chars(text, 1).PrevChar(caret.Byte)}, caret, "",
                 TChangeKind::DeleteBack);
        } else if (caret.Line > 0) {
            Edit({caret.Line - 1, LineSize(caret.Line - 1)}, caret, "", TChangeKind::DeleteBack);
        }
    });
}

void TEditBuffer::DeleteChar() {
    AsOneStep([&] {
        if (!fSelection.IsEmpty()) return DeleteSelection();
        const TBufferCoord caret = Caret();
        if (caret.Byte < LineSize(caret.Line))
            Edit(caret, {caret.Line, Chars(fLines.GetLine(caret.Line), 1).NextChar(caret.Byte)}, "",
                 TChangeKind::DeleteForward);
        else if (caret.Line + 1 < fLines.Count())
            Edit(caret, {caret.Line + 1, 0}, "", TChangeKind::DeleteForward);
    });
}

// Works from the caret alone and, unlike DeleteLastChar, does not delete a selection first. At a
// line's start it joins the line to the one above.
void TEditBuffer::DeleteLastWord(const TWordChars& chars) {
    AsOneStep([&] {
        const TBufferCoord caret = Caret();
        if (caret.Byte == 0 && caret.Line > 0)
            Edit({caret.Line - 1, LineSize(caret.Line - 1)}, caret, "", TChangeKind::Other);
        else
            Edit({caret.Line,
                  PrevWordStart(fLines.GetLine(caret.Line), caret.Byte, chars, fLines.Encoding())},
                 caret, "", TChangeKind::Other);
    });
}

// The end to delete to comes from TokenEnd and the highlighter, not from a set of word characters
// as in DeleteLastWord. At the line's end the next line is joined on.
void TEditBuffer::DeleteWord(TCustomHighlighter* highlighter) {
    AsOneStep([&] {
        const TBufferCoord caret = Caret();
        if (caret.Byte < LineSize(caret.Line))
            Edit(caret, {caret.Line, TokenEnd(highlighter, fLines, caret.Line, caret.Byte)}, "",
                 TChangeKind::Other);
        else if (caret.Line + 1 < fLines.Count())
            Edit(caret, {caret.Line + 1, 0}, "", TChangeKind::Other);
    });
}

void TEditBuffer::DeleteLine() {
    AsOneStep([&] {
        if (fLines.Count() > 0) DeleteLines(Caret().Line, Caret().Line);
    });
}

void TEditBuffer::DeleteToLineEnd() {
    AsOneStep([&] {
        const TBufferCoord caret = Caret();
        Edit(caret, {caret.Line, LineSize(caret.Line)}, "", TChangeKind::Other);
    });
}

int TEditBuffer::IndentAbove(int line, int column) const {
    while (--line >= 0) {
        const std::string_view text = fLines.GetLine(line);
        const int indent = IndentWidth(text, TabWidth());
        // Blank lines say nothing about indentation. The indent must be strictly smaller, so each
        // step back makes progress: at column 8, with indents 8 and then 4 above, the answer is 4.
        // If none is found, it is 0.
        if (!IsBlankLine(text) && indent < column) return indent;
    }
    return 0;
}

std::string_view TEditBuffer::LineAbove(int line) const {
    while (--line >= 0)
        if (!IsBlankLine(fLines.GetLine(line))) return fLines.GetLine(line);
    return {};
}

void TEditBuffer::Tab() {
    AsOneStep([&] {
        DeleteSelection();
        const int column = ColumnOf(Caret());
        std::optional<int> target;
        if (Options.SmartTabs)
            target = NextWordColumn(LineAbove(Caret().Line), column, TabWidth(), fLines.Encoding());
        // A column taken from the line above wins over the tab options. Otherwise spaces run to
        // the next tab stop: at column 6 with tab width 4 that is 4 - 2 = 2 spaces, up to column
        // 8.
        std::string fill = "\t";
        if (target)
            fill.assign(*target - column, ' ');
        else if (Options.TabsToSpaces)
            fill.assign(TabWidth() - column % TabWidth(), ' ');
        Edit(Caret(), Caret(), fill, TChangeKind::Typing);
    });
}

void TEditBuffer::ShiftTab() {
    AsOneStep([&] {
        const TBufferCoord caret = Caret();
        const int column = ColumnOf(caret);
        // There is nothing to the left; the move only drops the selection.
        if (column == 0) return MoveCaret(caret, false);
        std::optional<int> target;
        if (Options.SmartTabs)
            target = PrevWordColumn(LineAbove(caret.Line), column, TabWidth(), fLines.Encoding());
        // Taking one off first sends a caret that stands on a tab stop to the stop before it: with
        // tab width 4, columns 8 and 6 both go to 4.
        if (!target) target = (column - 1) / TabWidth() * TabWidth();
        const std::string_view text = fLines.GetLine(caret.Line);
        const int byte = std::min<int>(caret.Byte, text.size());
        const int width = Chars(text, TabWidth()).Width();
        // A target at or past the text's end lies in the virtual space and needs only the caret
        // moved. The line also stays as it is when Respaced gives no text.
        if (*target < width)
            if (const auto respaced = Respaced(text, byte, *target, TabWidth(), fLines.Encoding()))
                ReplaceLines(caret.Line, caret.Line, {*respaced});
        PutCaret(PlaceAt(caret.Line, *target));
    });
}

void TEditBuffer::BlockIndent() { Reindent(Options.BlockIndent); }

void TEditBuffer::BlockUnindent() { Reindent(-Options.BlockIndent); }

// Changes the indentation of the selected lines by columns, which is negative to unindent, and
// moves the selection's two ends along with the text they stand in.
void TEditBuffer::Reindent(int columns) {
    int first = fSelection.Begin().Line;
    int last = fSelection.End().Line;
    // A normal selection that ends at a line's start does not take that line.
    if (fSelection.Mode() == smNormal && last > first && fSelection.End().Byte == 0) --last;
    std::vector<std::string> lines;
    std::vector<std::pair<int, int>> indentEnds;
    for (int line = first; line <= last; ++line) {
        const std::string_view text = fLines.GetLine(line);
        const int oldEnd = static_cast<int>(std::min(text.find_first_not_of(" \t"), text.size()));
        // An indentation never goes below 0: 2 columns less 4 leaves none. Blank lines keep their
        // text as it is.
        const int width = std::max(0, IndentWidth(text, TabWidth()) + columns);
        lines.push_back(IsBlankLine(text)
                            ? std::string(text)
                            : *Respaced(text, oldEnd, width, TabWidth(), fLines.Encoding()));
        // Only the indentation changes length, so the line's growth gives its new end: from 10 to
        // 12 bytes with oldEnd 2, the new end is 4.
        const int added = static_cast<int>(lines.back().size()) - static_cast<int>(text.size());
        indentEnds.emplace_back(oldEnd, oldEnd + added);
    }
    const auto moved = [&](TBufferCoord place) {
        if (place.Line < first || place.Line > last) return place;
        const auto [oldEnd, newEnd] = indentEnds[place.Line - first];
        return TBufferCoord{place.Line, Reindented(place.Byte, oldEnd, newEnd)};
    };
    // Copied first, because the write below collapses the selection to a caret.
    const TSelection before = fSelection;
    AsOneStep([&] {
        ReplaceLines(first, last, lines);
        // Trimmed blanks or a deeper indent may leave a place out of reach.
        fSelection.Select(Clamped(moved(before.Anchor())), Clamped(moved(before.Caret())));
    });
}

// Tells where at will lie once the selection is deleted. It reads the selection and its shape, so
// it must run before the deletion.
TBufferCoord TEditBuffer::PlaceAfterRemoval(TBufferCoord at) const {
    const TSelectionShape shape = Shape();
    const int removedBreaks = shape.LastLine() - shape.FirstLine();
    switch (fSelection.Mode()) {
        case smNormal: {
            const TBufferCoord begin = fSelection.Begin();
            const TBufferCoord end = fSelection.End();
            if (at < end) return at;
            if (at.Line == end.Line) return {begin.Line, begin.Byte + at.Byte - end.Byte};
            return {at.Line - removedBreaks, at.Byte};
        }
        case smLine:
            return {at.Line > shape.LastLine() ? at.Line - removedBreaks - 1 : at.Line, 0};
        case smColumn:
            break;
    }
    // A column block takes bytes from each of its lines and no line break.
    const TLineSpan span = shape.SpanOn(at.Line);
    // Only bytes the line has can go: a span from 4 to 8 on a line of 6 bytes removes 2, and byte
    // 10 becomes 8.
    const int size = LineSize(at.Line);
    const int removed = std::min(span.End, size) - std::min(span.Begin, size);
    return at.Byte >= span.End ? TBufferCoord{at.Line, at.Byte - removed} : at;
}

// A drop inside the selection or right at its end has nothing to move and just puts the caret
// there. Otherwise the text goes to at, and the selection then covers it in its new place.
void TEditBuffer::DropSelection(TBufferCoord at, bool copy) {
    at = Clamped(at);
    if (fSelection.IsEmpty() || Shape().Contains(at) || at == fSelection.End())
        return MoveCaret(at, false);
    AsOneStep([&] {
        // Text and mode are read before the deletion takes the selection away.
        const std::string text = SelectedText();
        const TSelectionMode mode = fSelection.Mode();
        TBufferCoord target = at;
        if (!copy) {
            target = PlaceAfterRemoval(at);
            DeleteSelection();
        }
        const TBufferCoord start = InsertSelected(Clamped(target), text, mode);
        fSelection.Select(Clamped(start), Caret());
    });
}

// The breaks on both sides keep the step from growing together with typing before or after it.
template <class Body>
void TEditBuffer::AsStepOfItsOwn(Body&& body) {
    fUndo.BreakGroup();
    AsOneStep(body);
    fUndo.BreakGroup();
}

// Goes to Write directly with trimming off, so TrimTrailingSpaces has no say over a replacement.
void TEditBuffer::ReplaceText(TBufferCoord start, TBufferCoord end, std::string_view bytes) {
    AsStepOfItsOwn([&] { Write(start, end, bytes, TChangeKind::Other, false); });
}

// The spans must come in document order without overlap, with places in the text as it was before
// the first write. Their bytes are used up on the way.
void TEditBuffer::ReplaceSpans(std::vector<TSpanReplacement>& spans) {
    // Each span is written where the ones before it moved it: their line
    // breaks shift the lines after them, and on the line where the one
    // before ended, its new length shifts the bytes after it.
    int lineShift = 0;
    // Line -1 matches no place, so the first span is moved by nothing.
    TBufferCoord lastEnd{-1, 0};
    TBufferCoord lastNewEnd;
    const auto moved = [&](TBufferCoord place) {
        // If the last span ended at byte 5 of this line and its new text ends at byte 8, byte 10
        // is now byte 13.
        if (place.Line == lastEnd.Line)
            return TBufferCoord{lastNewEnd.Line, place.Byte - lastEnd.Byte + lastNewEnd.Byte};
        return TBufferCoord{place.Line + lineShift, place.Byte};
    };
    AsStepOfItsOwn([&] {
        for (TSpanReplacement& span : spans) {
            const TBufferCoord start = moved(span.Start);
            const TBufferCoord end = moved(span.End);
            Write(start, end, span.Bytes, TChangeKind::Other, false);
            // Worked out while the span still has its bytes; lastEnd stays in old places and
            // lastNewEnd in new ones, as moved needs both.
            lastNewEnd = CoordAfter(start, span.Bytes);
            lineShift += lastNewEnd.Line - end.Line;
            lastEnd = span.End;
            // Written, the bytes live in the store; the span's copy goes at
            // once, so that a replace of a whole file holds it twice at most.
            std::string().swap(span.Bytes);
        }
    });
}

TBufferCoord TEditBuffer::NearestPlace(const TLinePlace& place) const {
    const int line = static_cast<int>(std::clamp<long long>(place.Line, 1, LineCount()) - 1);
    if (!place.Column) return {line, 0};
    const int lastColumn = ColumnOf({line, LineSize(line)});
    const int column =
        static_cast<int>(std::clamp<long long>(*place.Column, 1, lastColumn + 1) - 1);
    return PlaceAt(line, column);
}

void TEditBuffer::Undo() {
    if (!fUndo.CanUndo()) return;
    TUndoStep& step = fUndo.TakeUndo();
    // Last change first: the places in a change fit the text as the changes before it left it.
    for (auto change = step.rbegin(); change != step.rend(); ++change) fChanges.Revert(*change);
    // Set after the reverts, so that it stands whatever they did to the selection. A step must
    // hold at least one change for front to be valid.
    fSelection = step.front().SelectionBefore;
    fDesiredColumn = ColumnOf(Caret());
}

void TEditBuffer::Redo() {
    if (!fUndo.CanRedo()) return;
    TUndoStep& step = fUndo.TakeRedo();
    // Forward this time, in the order the changes were first made.
    for (TEditChange& change : step) fChanges.Reapply(change);
    fSelection = step.back().SelectionAfter;
    fDesiredColumn = ColumnOf(Caret());
}

void TEditBuffer::Edit(TBufferCoord start, TBufferCoord end, std::string_view bytes,
                       TChangeKind kind) {
    Write(start, end, bytes, kind, Options.TrimTrailingSpaces);
}

// Every new edit of the text ends here: the change is applied, the caret put after the new text,
// and both selections stored with the change for Undo and Redo.
void TEditBuffer::Write(TBufferCoord start, TBufferCoord end, std::string_view bytes,
                        TChangeKind kind, bool trim) {
    // Nothing to insert and nothing to remove: no change is recorded and the caret stays. A range
    // over several lines contains a break at least, so it goes on.
    if (bytes.empty() && start.Line == end.Line && TextBetween(fLines, start, end).empty()) return;
    // Saved before Apply and PutCaret, since Undo brings back the selection as it was before the
    // edit.
    const TSelection selectionBefore = fSelection;
    const int startByte = std::min(start.Byte, LineSize(start.Line));
    // The filler spaces before the new text keep it on the start line.
    TBufferCoord caretAfter = CoordAfter({start.Line, startByte}, bytes);
    // With 5 bytes on the line, start at byte 8 and "ab" typed, startByte is 5 and the caret comes
    // to 7 + 3 = 10. After a break in the new text the byte counts from that break, and the filler
    // no longer matters.
    if (caretAfter.Line == start.Line) caretAfter.Byte += start.Byte - startByte;
    TEditChange change = fChanges.Apply(start, end, bytes, trim);
    // The new text may join the bytes around it into other characters: the
    // caret then goes past what was typed, and stays before what was deleted.
    TBufferCoord caret = Clamped(caretAfter);
    if (!bytes.empty() && caret < caretAfter)
        caret.Byte = Chars(fLines.GetLine(caret.Line), TabWidth()).NextChar(caret.Byte);
    PutCaret(caret);
    change.Kind = kind;
    change.SelectionBefore = selectionBefore;
    change.SelectionAfter = fSelection;
    fUndo.Record(std::move(change), Options.GroupUndo);
}

void TEditBuffer::Follow(const TTextChange& textChange) {
    // The marks come first: Clamped below asks fColumns for widths, which must already fit the new
    // text.
    fColumns.Follow(textChange);
    const TLineChange& change = textChange.Lines;
    // Lines added below the caret, as a load adds them, leave it be.
    if (fSelection.Anchor().Line < change.Index && fSelection.Caret().Line < change.Index) return;
    const auto follow = [&](TBufferCoord place) {
        place.Line = change.Moved(place.Line);
        const bool rewritten =
            place.Line >= change.Index && place.Line < change.Index + change.Added;
        // Places on lines that were neither rewritten nor lost keep their byte, so only the others
        // are clamped.
        return rewritten || place.Line >= LineCount() ? Clamped(place) : place;
    };
    // Set on fSelection directly: the member Select would also break the undo group and change the
    // desired column.
    fSelection.Select(follow(fSelection.Anchor()), follow(fSelection.Caret()));
}

// The recorded changes hold places in the text they were made in and are of no use for another.
// The store itself is not touched.
void TEditBuffer::Reset() {
    fUndo.Clear();
    fSelection.MoveTo({0, 0});
    fDesiredColumn = 0;
}
