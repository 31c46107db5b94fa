#include "Recovery.h"

#include "Errors.h"

TRecovery::TRecovery(std::string folderPath) : fFolderPath(std::move(folderPath)) {}

template <class Body>
void TRecovery::Guarded(Body&& body) {
    if (fFailed) return;
    try {
        body();
    } catch (const ERecoveryError& error) {
        fFailed = true;
        fRecord.reset();
        if (OnFailed) OnFailed(error.what());
    }
}

// The own file reads back as the lines only until their first edit.
void TRecovery::Edited(const TTextEdit& edit, const TLineStore& lines) {
    Guarded([&] {
        if (fRecord && fRecord->BaseLost()) return StartOver();
        if (fRecord) return fRecord->Edited(edit);
        fRecord = TRecoveryRecord::AtFirstEdit(Folder(), lines, fOwnFile, edit);
        fOwnFile.ReadsBackAsLines = false;
    });
}

// A write-out that fails because the base copied from the own file was lost
// starts the record over from the lines, and is done again.
template <class Step>
void TRecovery::Writing(Step&& step) {
    try {
        step();
    } catch (const ERecoveryError&) {
        if (!fRecord || !fRecord->BaseLost()) throw;
        StartOver();
        step();
    }
}

void TRecovery::StartOver() {
    const TLineStore& lines = fRecord->Lines();
    fRecord->Retire();
    fRecord = std::make_unique<TRecoveryRecord>(Folder(), lines, fOwnFile);
    fRecord->Flush(fCaret);
}

const TFolder& TRecovery::Folder() {
    if (!fFolder) fFolder = TFolder::MadePrivate(fFolderPath);
    if (!fFolder->IsOpen())
        throw ERecoveryError("Unable to use the recovery folder \"" + fFolderPath + "\"");
    return *fFolder;
}

std::vector<std::string> TRecovery::IdleRecordNames() {
    // A folder not made yet holds no records, and looking for them makes none.
    if (!fFolder && !TFolder::Private(fFolderPath).IsOpen()) return {};
    std::vector<std::string> names;
    Guarded([&] { names = IdleRecords(Folder()); });
    return names;
}

std::optional<std::string> TRecovery::OwnFileOf(const std::string& name) {
    std::optional<std::string> ownFile;
    Guarded([&] { ownFile = RecordOwnFile(Folder(), name); });
    return ownFile;
}

// A record that cannot be read is no reason to turn recovery off: the
// restore fails, and the caller says so.
TRestoredDocument TRecovery::Restore(const std::string& name, TLineStore& lines) {
    TRestoredDocument restored;
    fRecord = TRecoveryRecord::Restore(Folder(), name, lines, restored);
    fOwnFile = restored.OwnFile;
    return restored;
}

void TRecovery::Discard(const std::string& name) {
    Guarded([&] { DiscardRecord(Folder(), name); });
}

void TRecovery::Flush(TBufferCoord caret) {
    fCaret = caret;
    Guarded([&] {
        if (fRecord) Writing([&] { fRecord->Flush(caret); });
    });
}

bool TRecovery::Keep(const TLineStore& lines, TBufferCoord caret) {
    Guarded([&] {
        if (!fRecord) fRecord = std::make_unique<TRecoveryRecord>(Folder(), lines, fOwnFile);
    });
    Flush(caret);
    Wait();
    return IsOn() && fRecord;
}

void TRecovery::Wait() {
    Guarded([&] {
        if (fRecord) Writing([&] { fRecord->Wait(); });
    });
}

void TRecovery::Saved() {
    if (fRecord) fRecord->Retire();
    fRecord.reset();
    fOwnFile.ReadsBackAsLines = false;
}

void TRecovery::Closed(TBufferCoord caret) {
    Flush(caret);
    Wait();
    fRecord.reset();
}
