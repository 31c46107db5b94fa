#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "FileStamp.h"
#include "Folder.h"
#include "LineStore.h"

// A record's base text taken from the document's own file instead of its
// lines: a copy of the file, kept beside the record, that reads back as the
// lines did when the document began. Copying a big document's lines would
// stop the editor at its first keystroke; the file is copied by the record's
// writer instead, often by the file system alone. The file is opened while it
// is still as the document knew it, so that being replaced or removed
// afterwards cannot touch the copy; a write into it while it is copied makes
// the copy lost.
class TRecoveryBase {
  public:
    static constexpr const char* Suffix = ".base";

    // Opens ownFile when it is still as stamp has it; nothing otherwise.
    static std::unique_ptr<TRecoveryBase> Opened(const std::string& ownFile,
                                                 const TFileStamp& stamp);

    std::uint64_t Size() const { return fStamp.Size; }
    // Makes the file the copy goes into, beside the record named
    // recordName. Throws ERecoveryError.
    void MakeCopyFile(const TFolder& folder, const std::string& recordName);
    // The writer's: copies the own file and makes the copy's bytes durable;
    // its name is the folder's to sync. Returns whether the copy is whole and
    // still as the document knew the file.
    bool Copy();
    bool Copying() const { return fState == TState::Copying; }
    bool Lost() const { return fState == TState::Lost; }

  private:
    enum class TState { Copying, Copied, Lost };

    TRecoveryBase(TFileDescriptor ownFile, const TFileStamp& stamp);

    TFileDescriptor fOwnFile;
    TFileStamp fStamp;
    TFileDescriptor fCopy;
    std::atomic<TState> fState = TState::Copying;
};

// The name of the base file of the record named recordName.
std::string BaseFileName(const std::string& recordName);
// Reads the base file of the record named recordName into lines as a file
// is opened. Throws ERecoveryError when it is missing or not of size bytes.
void LoadBaseFile(const TFolder& folder, const std::string& recordName, std::uint64_t size,
                  TLineStore& lines);
// Removes the base files whose records are gone: a record is removed before
// its base, so an ending between the two leaves a base of no record.
void RemoveLoneBaseFiles(const TFolder& folder);
