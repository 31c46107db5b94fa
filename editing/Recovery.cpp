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

// The first edit's text is the record's base: the edit itself is in it.
void TRecovery::Edited(const TTextEdit& edit, const TLineStore& lines) {
    Guarded([&] {
        if (fRecord) return fRecord->Edited(edit);
        if (!fFolder) fFolder.emplace(fFolderPath);
        fRecord = std::make_unique<TRecoveryRecord>(*fFolder, lines, fOwnFile);
    });
}

void TRecovery::Flush(TBufferCoord caret) {
    Guarded([&] {
        if (fRecord) fRecord->Flush(caret);
    });
}

void TRecovery::Wait() {
    Guarded([&] {
        if (fRecord) fRecord->Wait();
    });
}

void TRecovery::Saved() {
    if (fRecord) fRecord->Retire();
    fRecord.reset();
}

void TRecovery::Closed(TBufferCoord caret) {
    Flush(caret);
    Wait();
    fRecord.reset();
}
