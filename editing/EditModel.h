#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Bookmarks.h"
#include "EditBuffer.h"
#include "EditCommands.h"
#include "EditView.h"
#include "LineStore.h"
#include "OwnFile.h"
#include "Rescan.h"
#include "ScrollWidth.h"

class TCustomHighlighter;

// One document being edited, without a window: its line store, the editing
// commands on it, the scanning of its colours, its bookmarks and the width its
// lines reach, all kept in step with every change of the store.
//
// Each change the store sends is handed to every follower in turn: the
// bookmarks, the caret and selection with the columns of long lines, the
// scroll width, and what the window keeps by line, such as the brackets it
// shows. Only then is the line scanned, and the window told what to
// repaint. Whatever the store sends, a document that is cleared or loaded
// starts afresh: caret and selection at the top, no history, no bookmarks.
class TEditModel {
  public:
    explicit TEditModel(TEditView& view);
    ~TEditModel();
    TEditModel(const TEditModel&) = delete;
    TEditModel& operator=(const TEditModel&) = delete;

    TLineStore& Lines() { return fLines; }
    const TLineStore& Lines() const { return fLines; }
    TEditBuffer& Buffer() { return fBuffer; }
    const TEditBuffer& Buffer() const { return fBuffer; }
    const TBookmarks& Bookmarks() const { return fBookmarks; }
    TBookMarkOptions BookMarkOptions;
    // The columns the widest line seen since the document was cleared takes.
    int WidestColumns() const { return fScrollWidth.Widest(); }

    TCustomHighlighter* Highlighter() const { return fRescan.Highlighter(); }
    void SetHighlighter(TCustomHighlighter* highlighter);
    // Where painting line from byte on may start its token walk.
    std::optional<TTokenState> StateBefore(int line, int byte) {
        return fRescan.StateBefore(line, byte);
    }

    // The update count: the lines replaced meanwhile are scanned together when
    // it falls back to zero.
    void BeginUpdate() { fRescan.BeginUpdate(); }
    void EndUpdate();
    bool InUpdate() const { return fRescan.UpdateCount() > 0; }

    // Runs a command as a key press would, with its typed text for ecChar.
    // The caller brackets it with BeginUpdate and EndUpdate.
    void Execute(TEditCommand command, std::string_view text = {});
    // Whether command may keep the user waiting, so that the window shows it
    // is busy: a clipboard command, or one that changes many selected lines
    // or undoes or redoes a large step. A keystroke on a few lines is not.
    bool MayTakeLong(TEditCommand command) const;

    // Pastes text as the paste command does, its bytes recoded into the
    // document's encoding when they are of another.
    void Paste(const TClipboardText& text);

    // New: the store is cleared and the document starts afresh, in UTF-8,
    // with no own file.
    void ClearDocument();
    // Open: the file's lines replace the document, which starts afresh in the
    // file's encoding (the one named, or else the one its bytes show), also
    // when the read fails part way, and the file becomes its own. A file that
    // cannot be opened leaves the document as it was, its own file included;
    // a read that fails part way leaves it none, so that part of a file is
    // never saved over the whole of it.
    void LoadDocument(const std::string& fileName, std::optional<TTextEncoding> encoding = {});
    // Save and Save As: writes the lines to fileName, which becomes the own
    // file, in encoding when one is named. The lines keep their bytes and
    // encoding either way: to go on in the new encoding, the caller loads the
    // file written. A failed save leaves the own file as it was. A file
    // written in place has its old bytes kept in recoveryFolder meanwhile.
    void SaveDocument(const std::string& fileName, const std::string& recoveryFolder,
                      std::optional<TTextEncoding> encoding = {});

    // The file the document belongs to, which Save writes to without asking
    // for a name: the one it was opened from or last saved to. Empty when
    // there is none.
    const std::string& OwnFile() const { return fOwnFile.Name; }
    // The own file as the document last knew it on disk. Edits since are not
    // counted.
    const TOwnFile& OwnFileOnDisk() const { return fOwnFile; }
    // Whether the own file on disk is no longer the one the document was
    // loaded from or last saved to: another program wrote, replaced or
    // removed it.
    bool OwnFileChanged() const;
    // The document came back from elsewhere than its own file: a recovery
    // record, or the kept old bytes of a save cut short. Without a stamp,
    // whether the file on disk is still the one the document knew is not
    // known, and it counts as changed until the next save.
    void RestoredOwnFile(const TOwnFile& ownFile) { fOwnFile = {ownFile.Name, ownFile.Stamp}; }

    // Lines to repaint.
    std::function<void(const TRepaint&)> OnRepaint;
    // The document started afresh: the view goes back to the top left.
    std::function<void()> OnReset;
    // Each change of the lines, after the model's own followers: for what
    // the window keeps by line.
    std::function<void(const TTextChange&)> OnLinesChanged;
    // Each edit of the text, done, undone or redone, once the lines have
    // followed it. Loading and clearing the document are no edits: OnReset
    // tells of them.
    std::function<void(const TTextEdit&)> OnEdited;
    // The store's OnChanged, after the model has followed the change.
    std::function<void()> OnChanged;
    // The attached highlighter changed its look or went away.
    std::function<void()> OnAppearanceChanged;

  private:
    void HookStore();
    void Follow(const TTextChange& change);
    // A rewritten line may no longer have a character start where its
    // bookmark stood.
    void KeepBookmarksOnCharacters(const TLineChange& change);
    void Reset();
    void Repaint(const TRepaint& repaint);
    void RunMovement(TEditCommand command);
    void RunEdit(TEditCommand command, std::string_view text);
    void RunBookmark(TEditCommand command);
    void ScrollByLine(int lines);
    void CopySelection();
    void PasteClipboard();

    TEditView& fView;
    TLineStore fLines;
    TEditBuffer fBuffer{fLines};
    TRescan fRescan{fLines};
    TBookmarks fBookmarks;
    TScrollWidth fScrollWidth{fBuffer.Columns()};
    TOwnFile fOwnFile;
};
