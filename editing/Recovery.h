#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BufferCoord.h"
#include "Folder.h"
#include "LineStore.h"
#include "OwnFile.h"
#include "RecoveryRecord.h"
#include "TextEdit.h"

// Keeps a recovery record of a document for as long as it holds unsaved
// edits: the first edit begins one, from a copy of the own file when that
// file holds the text before it, else with the text as it then stands, and
// each edit after it is appended. Writing out is the caller's to time (at
// most once a second, and when the program ends), so that typing costs no
// system call a key. A record that cannot be kept turns recovery off and is
// told once; editing and saving go on.
class TRecovery {
  public:
    // Records go into the private folder at folderPath, made when the first
    // record is.
    explicit TRecovery(std::string folderPath);

    // Told once, when recovery goes off, with the reason.
    std::function<void(const std::string&)> OnFailed;

    bool IsOn() const { return !fFailed; }
    // The file the next record names as the document's own. One that reads
    // back as the document's lines lets the record copy its base from the
    // file instead of from the lines.
    void SetOwnFile(TOwnFile ownFile) { fOwnFile = std::move(ownFile); }
    // An edit of lines, just made.
    void Edited(const TTextEdit& edit, const TLineStore& lines);
    bool HasPending() const { return fRecord && fRecord->HasPending(); }
    // The name of the record being kept, empty when there is none.
    std::string RecordName() const { return fRecord ? fRecord->Name() : std::string(); }
    // Writes the record's pending edits out, with where the caret is; the
    // disk is waited for on a thread of the record's own.
    void Flush(TBufferCoord caret);
    // Returns once all that was flushed is on the disk.
    void Wait();
    // Puts the text of the idle record named name into lines, whose record
    // it becomes: the next edits are appended to it. The document's own file
    // is the record's. A document with a record of its own is Closed first.
    // Throws ERecoveryError when the record cannot be read; recovery stays on.
    TRestoredDocument Restore(const std::string& name, TLineStore& lines);
    // The records a restore could bring back.
    std::vector<std::string> IdleRecordNames();
    // The own file of the record named name; nothing when it holds no
    // document, as when the program ended before its first write.
    std::optional<std::string> OwnFileOf(const std::string& name);
    // The record named name is not wanted.
    void Discard(const std::string& name);
    // Begins the document's record, if it has none, with the text lines hold
    // now, and waits until it is on the disk: for a text that must outlive
    // the file it came from. Returns whether it is.
    bool Keep(const TLineStore& lines, TBufferCoord caret);
    // The document was saved: its record goes, and the next edit begins
    // another.
    void Saved();
    // The document gives way to another, its unsaved edits kept for the next
    // start to offer.
    void Closed(TBufferCoord caret);

  private:
    template <class Body>
    void Guarded(Body&& body);
    template <class Step>
    void Writing(Step&& step);
    void StartOver();
    const TFolder& Folder();

    std::string fFolderPath;
    std::optional<TFolder> fFolder;
    std::unique_ptr<TRecoveryRecord> fRecord;
    TOwnFile fOwnFile;
    // Where the caret was at the last write-out, for a record started over.
    TBufferCoord fCaret;
    bool fFailed = false;
};
