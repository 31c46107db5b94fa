#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BufferCoord.h"
#include "Folder.h"
#include "LineStore.h"
#include "OwnFile.h"
#include "RecordLog.h"
#include "RecoveryBase.h"
#include "RecoveryPieces.h"
#include "TextEdit.h"

// What a restored record says of its document, beside the text.
struct TRestoredDocument {
    TOwnFile OwnFile;
    TBufferCoord Caret;
};

// A record, in the private folder, that brings a document's unsaved text back
// after any ending, a crash, a kill or a power cut included: the text it
// started from, then every edit since, appended as it comes and made durable
// by Flush. The record's file stays locked while the record lives, so that an
// instance starting meanwhile leaves it to its owner.
class TRecoveryRecord {
  public:
    static constexpr const char* Suffix = ".record";

    // Starts a record of the document lines hold now, whose own file is
    // ownFile. Throws ERecoveryError.
    TRecoveryRecord(const TFolder& folder, const TLineStore& lines, const TOwnFile& ownFile);
    // Starts a record at the document's first edit, just made. When the own
    // file read back as the lines before the edit and is still as its stamp
    // has it, the record's writer copies the file in as its base; otherwise
    // the base is the text lines hold now. Throws ERecoveryError.
    static std::unique_ptr<TRecoveryRecord> AtFirstEdit(const TFolder& folder,
                                                        const TLineStore& lines,
                                                        const TOwnFile& ownFile,
                                                        const TTextEdit& edit);
    // Puts the text of the idle record named name into lines, as
    // RestoreRecord does, and carries the record on as the one of that
    // document. Throws ERecoveryError.
    static std::unique_ptr<TRecoveryRecord> Restore(const TFolder& folder, const std::string& name,
                                                    TLineStore& lines, TRestoredDocument& restored);

    // An edit of lines, just made.
    void Edited(const TTextEdit& edit);
    // Notes where the caret is and hands all that is pending to the writer.
    // Throws ERecoveryError.
    void Flush(TBufferCoord caret);
    // Returns once all that was flushed is on the disk. Throws ERecoveryError.
    void Wait() { fLog.Wait(); }
    // Whether something is still to be written out: pending edits, or a
    // base that is being copied and may yet be lost.
    bool HasPending() const { return fLog.HasPending() || (fBase && fBase->Copying()); }
    // The base copied from the own file was changed while it was copied:
    // the record holds nothing to restore, and the text must start another.
    bool BaseLost() const { return fBase && fBase->Lost(); }
    const TLineStore& Lines() const { return fLines; }
    const std::string& Name() const { return fName; }
    // The text is safe elsewhere, or not wanted: the record goes.
    void Retire();

  private:
    TRecoveryRecord(const TFolder& folder, const TLineStore& lines, const TOwnFile& ownFile,
                    std::unique_ptr<TRecoveryBase> base);
    TRecoveryRecord(const TFolder& folder, const TLineStore& lines, std::string name,
                    TFileDescriptor file, std::uint64_t whole);
    void AppendBaseText();
    void AppendCaret(TBufferCoord caret);

    const TFolder& fFolder;
    const TLineStore& fLines;
    std::string fName;
    // Before the log: the log's writer copies it until the log goes.
    std::unique_ptr<TRecoveryBase> fBase;
    TRecordLog fLog;
    std::optional<RecoveryPieces::TCaret> fCaret;
};

// The records of folder that no running instance holds, each left behind by
// an ending that did not save its text.
std::vector<std::string> IdleRecords(const TFolder& folder);
// Puts the text of the record named name into lines, as it was when the
// record was last written whole, with its encoding and line ends. Throws
// ERecoveryError when the record cannot be read at all.
TRestoredDocument RestoreRecord(const TFolder& folder, const std::string& name, TLineStore& lines);
// The own file the record named name gives its document, read without
// reading the record; nothing when the record cannot be read.
std::optional<std::string> RecordOwnFile(const TFolder& folder, const std::string& name);
void DiscardRecord(const TFolder& folder, const std::string& name);
