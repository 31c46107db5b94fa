#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BufferCoord.h"
#include "ColumnMarks.h"
#include "EditOptions.h"
#include "LinePlace.h"
#include "LineStore.h"
#include "Selection.h"
#include "SelectionShape.h"
#include "SpanReplacement.h"
#include "TextChanges.h"
#include "UndoStack.h"
#include "Words.h"

class TCustomHighlighter;

// The editing commands of an editing area, without any window: caret and
// selection, the commands that change text, which TTextChanges writes into
// the store, and their undo and redo.
//
// An empty store reads as one empty line, so there is always a line to type
// into. With TrimTrailingSpaces every line a change writes loses its trailing
// blanks, except the one where the change ends: the caret is there and the
// user may still be typing. Every command that changes text undoes as one
// step, which puts back the text, the caret and the selection.
class TEditBuffer {
  public:
    explicit TEditBuffer(TLineStore& lines) : fLines(lines) {}

    TEditOptions Options;

    TLineStore& Lines() { return fLines; }
    const TSelection& Selection() const { return fSelection; }
    TBufferCoord Caret() const { return fSelection.Caret(); }
    TUndoStack& UndoHistory() { return fUndo; }
    const TUndoStack& UndoHistory() const { return fUndo; }
    // The writer of every change of text, whose OnEdit tells each edit.
    TTextChanges& Changes() { return fChanges; }
    // Lines in the document as the caret sees it: an empty store has one.
    int LineCount() const { return fLines.ShownCount(); }
    // Where the selection lies, in its mode.
    TSelectionShape Shape() const { return {fSelection, fLines}; }
    // The store's, so that the caret, the selection and painting can never
    // lay tabs out differently.
    int TabWidth() const { return fLines.TabWidth(); }
    TTextEncoding Encoding() const { return fLines.Encoding(); }
    // The characters of bytes from a line of this document, as the caret,
    // the selection and painting all read them.
    TUtf8Line Chars(std::string_view bytes, int tabWidth) const {
        return {bytes, tabWidth, fLines.Encoding()};
    }

    // Puts the caret at the nearest character start within reach; extend
    // keeps the anchor where it is.
    void MoveCaret(TBufferCoord to, bool extend);
    void MoveLeft(bool extend);
    void MoveRight(bool extend);
    // Up or down by lines, keeping the column the caret last chose.
    void MoveVertically(int lines, bool extend);
    void MoveToLineStart(bool extend);
    void MoveToLineEnd(bool extend);
    // To the start of the next word; from a line's end to the next line's
    // start.
    void MoveWordRight(const TWordChars& chars, bool extend);
    // To the start of the word before the caret; from a line's start to the
    // previous line's end.
    void MoveWordLeft(const TWordChars& chars, bool extend);
    void Select(TBufferCoord anchor, TBufferCoord caret);
    // Everything; in column mode the rectangle reaches the widest line's end.
    void SelectAll();
    // Selects the run of word bytes around place; nothing when there is none.
    void SelectWordAt(TBufferCoord place, const TWordChars& wordChars);
    // Keeps the anchor and the caret: the same span now selects in mode.
    void SetSelectionMode(TSelectionMode mode);

    // Typed text: replaces the selection, or in overwrite mode as many
    // characters after the caret as it brings. A CR, LF or CR LF in it breaks
    // the line as Enter does; other control characters but tab are dropped,
    // as the keyboard never types them.
    void Type(std::string_view bytes);
    // Replaces the selection by text whose lines end in CR LF, LF or CR, in
    // the shape it was copied in: plain text goes in at the caret; whole lines
    // (ending in a break) go in before the caret line, or take the place of
    // selected lines; a column block goes in at the caret's column on the
    // caret line and the lines below, which are made when missing.
    void Paste(std::string_view bytes, TSelectionMode shape = smNormal);
    void LineBreak();
    // Breaks the line at the caret, which stays where it was.
    void InsertLine();
    // Backspace. With SmartTabDelete, in a line's leading blanks it goes back
    // to the indentation of the nearest line above that is indented less.
    void DeleteLastChar();
    void DeleteChar();
    // Back from the caret to the start of the word before it; at a line's
    // start, the line break.
    void DeleteLastWord(const TWordChars& chars);
    // From the caret to the end of the token that holds it; at a line's end,
    // the line break.
    void DeleteWord(TCustomHighlighter* highlighter);
    // Removes the caret line; the caret goes to the start of the line that
    // takes its place.
    void DeleteLine();
    void DeleteToLineEnd();
    void DeleteSelection();
    // The selected bytes: in column mode the rectangle's lines joined by '\n',
    // in line mode every selected line followed by '\n'.
    std::string SelectedText() const { return TextOf(fSelection); }
    // The bytes another selection of this document covers, taken the same way.
    std::string TextOf(const TSelection& selection) const;
    // How many bytes TextOf gives, counted without making the text.
    std::size_t TextSizeOf(const TSelection& selection) const;
    // Replaces the selection by blanks up to the next stop: with SmartTabs
    // the next word of the nearest line above that is not blank, else the
    // next multiple of the tab width, filled with a tab unless TabsToSpaces.
    void Tab();
    // Back to the previous stop, found as Tab finds the next one; the blanks
    // passed over are deleted, and over other text only the caret moves.
    void ShiftTab();
    // Moves the text of every selected line, or the caret line, right or left
    // by BlockIndent columns. Blank lines stay as they are.
    void BlockIndent();
    void BlockUnindent();
    // Moves the selected text to at, or copies it there, in its mode; the
    // text arrives selected. Dropping inside the selection only puts the
    // caret there.
    void DropSelection(TBufferCoord at, bool copy);

    // Replaces start to end by bytes as one undo step of its own, trimming
    // nothing, and puts the caret after them: what the find bar's Replace
    // and Replace all write, wherever the matches lie.
    void ReplaceText(TBufferCoord start, TBufferCoord end, std::string_view bytes);
    // Replace all: each span, in the document's order and starting where
    // the one before ends or later, gives way to its bytes, which are let go
    // once written; one undo step of its own, and the caret after the last.
    void ReplaceSpans(std::vector<TSpanReplacement>& spans);
    // The caret place nearest to a line and a column counted from 1: on a
    // line of the document, within its text.
    TBufferCoord NearestPlace(const TLinePlace& place) const;

    void Undo();
    void Redo();

    // After the store was cleared: no history, caret and selection at the top.
    void Reset();
    // The caret and the anchor follow a change of the store's lines made
    // from outside the commands, and keep to the character starts of lines
    // that exist. The owner of the store hands on every change, the
    // commands' own too: the columns of long lines are kept from them.
    void Follow(const TTextChange& change);
    // The columns of the store's lines, as the caret and painting lay them out.
    const TColumnMarks& Columns() const { return fColumns; }

    // The column of place on its line, tabs expanded.
    int ColumnOf(TBufferCoord place) const;
    // The place at a column of a line, snapped to a character start.
    TBufferCoord PlaceAt(int line, int column) const;
    // The nearest place the caret may stand: on a line that exists, at a
    // character's start, and no further into the virtual space than allowed.
    TBufferCoord Clamped(TBufferCoord place) const;

  private:
    // Runs body as one undo step that ends with the selection body leaves.
    template <class Body>
    void AsOneStep(Body&& body);
    // The same as a step that joins no other, before or after it.
    template <class Body>
    void AsStepOfItsOwn(Body&& body);
    // Replaces start to end by bytes, records it and puts the caret after the
    // new text. Does nothing when nothing would change.
    void Edit(TBufferCoord start, TBufferCoord end, std::string_view bytes, TChangeKind kind);
    // Edit's work, trimming the lines it writes or not.
    void Write(TBufferCoord start, TBufferCoord end, std::string_view bytes, TChangeKind kind,
               bool trim);
    // Types bytes that hold no line break.
    void TypeOnLine(std::string_view bytes);
    // Rewrites the lines first to last as lines, which may be more or fewer.
    void ReplaceLines(int first, int last, const std::vector<std::string>& lines,
                      TChangeKind kind = TChangeKind::Other);
    void ReplaceSelection(std::string_view bytes, TChangeKind kind);
    void DeleteLines(int first, int last);
    void DeleteBlock();
    void InsertBlock(TBufferCoord at, std::string_view bytes);
    // Inserts text at at in the shape of mode; returns where it begins.
    TBufferCoord InsertSelected(TBufferCoord at, std::string_view bytes, TSelectionMode mode);
    // Where at lies once the selection is deleted.
    TBufferCoord PlaceAfterRemoval(TBufferCoord at) const;
    void Reindent(int columns);
    // The nearest line above line that is not blank.
    std::string_view LineAbove(int line) const;
    // The indentation of the nearest line above line that is not blank and
    // is indented less than column; 0 when there is none.
    int IndentAbove(int line, int column) const;
    int LineSize(int line) const { return static_cast<int>(fLines.GetLine(line).size()); }
    void Place(TBufferCoord caret, bool extend);
    // Where a command leaves the caret: unlike a move of the user's, it does
    // not end the group the command's change may join.
    void PutCaret(TBufferCoord at);

    TLineStore& fLines;
    TColumnMarks fColumns{fLines};
    TSelection fSelection;
    TUndoStack fUndo;
    TTextChanges fChanges{fLines};
    // Vertical moves aim for this column, so a short line in between does
    // not pull the caret to the left for good.
    int fDesiredColumn = 0;
};
