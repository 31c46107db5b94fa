/*
 * Runs one document's commands and keeps everything that depends on its lines in step with the
 * store. Execute sorts a command into movement, bookmark, view or edit work. The buffer then
 * changes the store, and the store's notification comes back through the hooks set in the
 * constructor to update bookmarks, caret, columns and scroll width before the rescan and repaint.
 * Clearing and loading end in Reset. The own file is recorded only after a load or save has
 * succeeded.
 */
#include "EditModel.h"

#include "BracketMatch.h"
#include "Callbacks.h"
#include "TextFileReader.h"

namespace {

// Relies on the order of the command codes: ecSelection is only the base of the range and no move
// itself, hence the strict lower bound.
bool IsSelectionMove(TEditCommand command) {
    return command > ecSelection && command <= ecSelEditorBottom;
}

bool IsMovement(TEditCommand command) {
    return (command >= ecLeft && command <= ecEditorBottom) || IsSelectionMove(command);
}

bool IsBookmarkCommand(TEditCommand command) {
    return (command >= ecGotoMarker0 && command <= ecGotoMarker9) ||
           (command >= ecSetMarker0 && command <= ecSetMarker9);
}

// Below these a command ends within a blink on any machine we run on.
constexpr int ManyLines = 20000;
// 1 << 20 is 1,048,576 bytes.
constexpr std::size_t ManyBytes = std::size_t{1} << 20;

// Adds up removed and inserted bytes, since undoing or redoing a step takes out the one and puts
// back the other. A null step, when there is nothing to undo or redo, is not large.
bool IsLarge(const TUndoStep* step) {
    if (step == nullptr) return false;
    std::size_t bytes = 0;
    for (const TEditChange& change : *step) bytes += change.Removed.size() + change.InsertedSize;
    return bytes >= ManyBytes;
}

}  // namespace

TEditModel::TEditModel(TEditView& view) : fView(view) {
    HookStore();
    fRescan.OnAppearanceChanged = [this] {
        if (OnAppearanceChanged) OnAppearanceChanged();
    };
}

// The store is declared before the followers and so is destroyed after them, while its callbacks
// reach into them through this. They are therefore taken off first.
TEditModel::~TEditModel() { Detach(fLines.OnChange, fLines.OnChanged); }

// The order inside OnChange matters: the followers take in the change before the rescan, so
// whoever is asked to repaint finds caret, columns and bookmarks already fitting the new lines.
// Reset comes last, once the cleared store has been followed.
void TEditModel::HookStore() {
    fLines.OnChange = [this](const TTextChange& change) {
        Follow(change);
        Repaint(fRescan.Follow(change));
        if (change.Kind == TTextChange::Cleared) Reset();
    };
    fLines.OnChanged = [this](TLineStore&) {
        if (OnChanged) OnChanged();
    };
    fBuffer.Changes().OnEdit = [this](const TTextEdit& edit) {
        if (OnEdited) OnEdited(edit);
    };
}

// A file is loaded one change a line, so a follower with nothing to do must
// cost nothing: without bookmarks they are not looked at.
void TEditModel::Follow(const TTextChange& textChange) {
    const TLineChange& change = textChange.Lines;
    const bool anyBookmarks = fBookmarks.Any();
    if (anyBookmarks) fBookmarks.LinesChanged(change);
    // The buffer keeps the columns the scroll width is measured in.
    fBuffer.Follow(textChange);
    if (textChange.Kind == TTextChange::Cleared)
        fScrollWidth.Reset();
    else
        fScrollWidth.LinesChanged(change.Index, change.Index + change.Added - 1);
    // Must come after LinesChanged above, because the marks are compared with line numbers as they
    // are after the change.
    if (anyBookmarks) KeepBookmarksOnCharacters(change);
    if (OnLinesChanged) OnLinesChanged(textChange);
}

// Only marks on the lines just written are looked at, from Index up to but not including Index +
// Added; with Added 0 there are none. Each keeps its line and gets the byte that Clamped allows
// there.
void TEditModel::KeepBookmarksOnCharacters(const TLineChange& change) {
    for (int number = 0; number < TBookmarks::Count; ++number) {
        const std::optional<TBufferCoord> mark = fBookmarks.Place(number);
        if (mark && mark->Line >= change.Index && mark->Line < change.Index + change.Added)
            fBookmarks.MoveWithinLine(number, fBuffer.Clamped(*mark).Byte);
    }
}

// Shared by clearing, loading and the store's own Cleared notification, so it may run twice for
// one command; a second run finds nothing left to undo. It leaves the own file alone, which its
// callers set.
void TEditModel::Reset() {
    fBuffer.Reset();
    fBookmarks.Clear();
    if (OnReset) OnReset();
    Repaint(TRepaint::All());
}

void TEditModel::ClearDocument() {
    // An empty store sends nothing when cleared, so the fresh start cannot
    // wait for its notification.
    fLines.Clear();
    // Set before the Reset below, so that OnReset and the full repaint find the new encoding.
    fLines.SetEncoding(TTextEncoding::Utf8);
    fLines.SetByteOrderMark(false);
    fOwnFile = {};
    Reset();
}

void TEditModel::LoadDocument(const std::string& fileName, std::optional<TTextEncoding> encoding) {
    // Opened before anything is touched, so a failure here leaves document and own file as they
    // were.
    TTextFileReader reader(fileName);
    // Dropped before the first line is read and set again only at the end, so a read that throws
    // leaves no own file.
    fOwnFile = {};
    try {
        fLines.LoadFrom(reader, encoding);
    } catch (...) {
        // Caret, history and bookmarks must fit whatever lines were read before the failure; the
        // error then goes on to the caller.
        Reset();
        throw;
    }
    // The encoding is known only once every line is read, so the lines were
    // measured as UTF-8; a single-byte line takes a cell a byte, never fewer.
    if (IsSingleByte(fLines.Encoding())) fScrollWidth.LinesChanged(0, fLines.Count() - 1);
    Reset();
    fOwnFile = {fileName, reader.Stamp(), true};
}

void TEditModel::SaveDocument(const std::string& fileName, const std::string& recoveryFolder,
                              std::optional<TTextEncoding> encoding) {
    // Recoded bytes are not the lines, whatever the file reads back as.
    const bool recoded = encoding && *encoding != fLines.Encoding();
    // The braces are evaluated from left to right and assigned last: ReadsBackAsSaved is asked
    // after SaveFile has written, and when SaveFile throws, fOwnFile keeps its old value.
    fOwnFile = {fileName, fLines.SaveFile(fileName, recoveryFolder, encoding),
                !recoded && fLines.ReadsBackAsSaved()};
}

// Without a stamp there is nothing to compare, so the answer is yes and the disk is not asked.
// This also holds for a document with no own file.
bool TEditModel::OwnFileChanged() const {
    return !fOwnFile.Stamp || StampOnDisk(fOwnFile.Name) != fOwnFile.Stamp;
}

void TEditModel::SetHighlighter(TCustomHighlighter* highlighter) {
    if (highlighter == fRescan.Highlighter()) return;
    Repaint(fRescan.SetHighlighter(highlighter));
}

void TEditModel::EndUpdate() { Repaint(fRescan.EndUpdate()); }

void TEditModel::Repaint(const TRepaint& repaint) {
    if (OnRepaint && repaint.Extent != TRepaint::Nothing) OnRepaint(repaint);
}

// Movement and bookmark codes are recognised by range before the switch; whatever the switch does
// not name goes to RunEdit, which ignores codes it does not know.
void TEditModel::Execute(TEditCommand command, std::string_view text) {
    if (IsMovement(command)) return RunMovement(command);
    if (IsBookmarkCommand(command)) return RunBookmark(command);
    const int caretLine = fBuffer.Caret().Line;
    switch (command) {
        case ecSelectAll:
            return fBuffer.SelectAll();
        case ecCopy:
            return CopySelection();
        case ecScrollUp:
            return ScrollByLine(-1);
        case ecScrollDown:
            return ScrollByLine(1);
        case ecToggleMode:
            fBuffer.Options.InsertMode = !fBuffer.Options.InsertMode;
            // Switching the mode changes no text, so the store sends nothing and the caret line
            // has to be repainted from here.
            return Repaint(TRepaint::Span(caretLine, caretLine));
        case ecNormalSelect:
            return fBuffer.SetSelectionMode(smNormal);
        case ecColumnSelect:
            return fBuffer.SetSelectionMode(smColumn);
        case ecLineSelect:
            return fBuffer.SetSelectionMode(smLine);
        case ecMatchBracket:
            // With no pair at the caret, neither caret nor selection changes.
            if (const auto pair = BracketPairAt(fLines, fBuffer.Caret()))
                fBuffer.MoveCaret(pair->Match, false);
            return;
        default:
            return RunEdit(command, text);
    }
}

// Must be asked before the command runs, since it judges by the current selection and by the step
// that undo or redo would take next.
bool TEditModel::MayTakeLong(TEditCommand command) const {
    if (IsMovement(command) || IsBookmarkCommand(command)) return false;
    switch (command) {
        case ecCopy:
        case ecCut:
        case ecPaste:
            return true;
        case ecUndo:
            return IsLarge(fBuffer.UndoHistory().NextUndo());
        case ecRedo:
            return IsLarge(fBuffer.UndoHistory().NextRedo());
        default:
            return fBuffer.Selection().End().Line - fBuffer.Selection().Begin().Line >= ManyLines;
    }
}

void TEditModel::RunMovement(TEditCommand command) {
    const bool extend = IsSelectionMove(command);
    // A selecting move is its plain move's code plus ecSelection, so taking that off lets one
    // switch serve both, with extend telling them apart.
    const int base = extend ? command - ecSelection : command;
    // Measured in columns, not bytes, so that a jump to the top or bottom of the page stays in the
    // same column when the lines hold tabs or wide characters.
    const int column = fBuffer.ColumnOf(fBuffer.Caret());
    const int top = fView.TopLine();
    const int page = fView.LinesInWindow();
    switch (base) {
        case ecLeft:
            return fBuffer.MoveLeft(extend);
        case ecRight:
            return fBuffer.MoveRight(extend);
        case ecUp:
            return fBuffer.MoveVertically(-1, extend);
        case ecDown:
            return fBuffer.MoveVertically(1, extend);
        case ecWordLeft:
            return fBuffer.MoveWordLeft(CaretWordChars(Highlighter()), extend);
        case ecWordRight:
            return fBuffer.MoveWordRight(CaretWordChars(Highlighter()), extend);
        case ecPageUp:
        case ecPageDown: {
            // View and caret go the same distance: with 30 lines in the window, page down from top
            // 100 and caret 110 asks for top 130 and caret 140, so the caret keeps its height in
            // the window.
            const int lines = base == ecPageUp ? -page : page;
            fView.ScrollToLine(top + lines);
            return fBuffer.MoveVertically(lines, extend);
        }
        case ecPageTop:
            return fBuffer.MoveCaret(fBuffer.PlaceAt(top, column), extend);
        case ecPageBottom:
            return fBuffer.MoveCaret(fBuffer.PlaceAt(top + page - 1, column), extend);
        case ecLineStart:
            return fBuffer.MoveToLineStart(extend);
        case ecLineEnd:
            return fBuffer.MoveToLineEnd(extend);
        case ecEditorTop:
            return fBuffer.MoveCaret({0, 0}, extend);
        case ecEditorBottom: {
            // LineCount is at least one even for an empty store, so last is never negative.
            const int last = fBuffer.LineCount() - 1;
            return fBuffer.MoveCaret({last, static_cast<int>(fLines.GetLine(last).size())}, extend);
        }
        default:
            return;
    }
}

void TEditModel::RunEdit(TEditCommand command, std::string_view text) {
    switch (command) {
        case ecChar:
            return fBuffer.Type(text);
        case ecLineBreak:
            return fBuffer.LineBreak();
        case ecInsertLine:
            return fBuffer.InsertLine();
        case ecDeleteLastChar:
            return fBuffer.DeleteLastChar();
        case ecDeleteChar:
            return fBuffer.DeleteChar();
        case ecDeleteLastWord:
            return fBuffer.DeleteLastWord(CaretWordChars(Highlighter()));
        case ecDeleteWord:
            return fBuffer.DeleteWord(Highlighter());
        case ecDeleteLine:
            return fBuffer.DeleteLine();
        case ecDeleteEOL:
            return fBuffer.DeleteToLineEnd();
        case ecCut:
            // The copy has to be taken while the selected text still exists.
            CopySelection();
            return fBuffer.DeleteSelection();
        case ecPaste:
            return PasteClipboard();
        case ecTab:
            return fBuffer.Tab();
        case ecShiftTab:
            return fBuffer.ShiftTab();
        case ecBlockIndent:
            return fBuffer.BlockIndent();
        case ecBlockUnindent:
            return fBuffer.BlockUnindent();
        case ecUndo:
            return fBuffer.Undo();
        case ecRedo:
            return fBuffer.Redo();
        default:
            return;
    }
}

// The view moves and the caret stays, unless it would leave the window: then
// it moves onto the nearest line the window still shows.
void TEditModel::ScrollByLine(int lines) {
    fView.ScrollToLine(fView.TopLine() + lines);
    const int caretLine = fBuffer.Caret().Line;
    const int top = fView.TopLine();
    const int bottom = top + fView.LinesInWindow() - 1;
    if (caretLine < top)
        fBuffer.MoveVertically(top - caretLine, false);
    else if (caretLine > bottom)
        fBuffer.MoveVertically(bottom - caretLine, false);
}

// The set codes must lie above the goto codes, as the one comparison below tells them apart. The
// distance from marker 0 is the bookmark's number. Going to a bookmark that is not set does
// nothing.
void TEditModel::RunBookmark(TEditCommand command) {
    if (!BookMarkOptions.EnableKeys) return;
    if (command >= ecSetMarker0) {
        const int number = command - ecSetMarker0;
        // Setting a bookmark takes it off the line it marked before.
        if (const auto old = fBookmarks.Place(number))
            Repaint(TRepaint::Span(old->Line, old->Line));
        // The old line was repainted first because its place can no longer be asked for once
        // Toggle has run.
        const int line = fBuffer.Caret().Line;
        fBookmarks.Toggle(number, fBuffer.Caret());
        Repaint(TRepaint::Span(line, line));
    } else if (const auto place = fBookmarks.Place(command - ecGotoMarker0)) {
        fBuffer.MoveCaret(*place, false);
    }
}

// An empty selection leaves the clipboard as it is. Mode and encoding travel with the bytes, so
// that Paste can restore the shape and recode when needed.
void TEditModel::CopySelection() {
    if (!fBuffer.Selection().IsEmpty())
        fView.CopyToClipboard(
            {fBuffer.SelectedText(), fBuffer.Selection().Mode(), fLines.Encoding()});
}

// The shared pointer keeps the text alive until Paste is done with it; a null one means there is
// nothing to paste.
void TEditModel::PasteClipboard() {
    if (const std::shared_ptr<const TClipboardText> text = fView.ClipboardText()) Paste(*text);
}

void TEditModel::Paste(const TClipboardText& text) {
    // Bytes of this document's encoding go in as they are, however large.
    if (text.Encoding == fLines.Encoding())
        fBuffer.Paste(text.Bytes, text.Shape);
    else
        fBuffer.Paste(Recode(text.Bytes, text.Encoding, fLines.Encoding()), text.Shape);
}
