/*
 * Copies the document's own file to a file beside its recovery record, and reads that copy back as
 * the base text on a restore. Opened comes first, then MakeCopyFile, then Copy, which gives up
 * both descriptors and settles the state as Copied or Lost. A record and its base share a name up
 * to the suffix, so either is found from the other.
 */
#include "RecoveryBase.h"

#include <fcntl.h>

#include <algorithm>
#include <string_view>

#include "Errors.h"
#include "FileCopy.h"
#include "RecoveryRecord.h"
#include "TextFileReader.h"

namespace {

// The name of a record's file with the suffix from given way to the suffix to.
std::string Resuffixed(const std::string& name, std::string_view from, std::string_view to) {
    // Cuts by the length of from without comparing, so name must already end in it.
    return name.substr(0, name.size() - from.size()).append(to);
}

ERecoveryError Damaged() { return ERecoveryError("The recovery record is damaged"); }

}  // namespace

TRecoveryBase::TRecoveryBase(TFileDescriptor ownFile, const TFileStamp& stamp)
    : fOwnFile(std::move(ownFile)), fStamp(stamp) {}

std::unique_ptr<TRecoveryBase> TRecoveryBase::Opened(const std::string& ownFile,
                                                     const TFileStamp& stamp) {
    // O_NONBLOCK keeps the open from waiting when the name belongs to a pipe. The stamp is taken
    // from the open descriptor, not the path, so the file compared is the very one copied later.
    TFileDescriptor file(::open(ownFile.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.IsOpen() || StampOfOpen(file.Get()) != stamp) return nullptr;
    return std::unique_ptr<TRecoveryBase>(new TRecoveryBase(std::move(file), stamp));
}

void TRecoveryBase::MakeCopyFile(const TFolder& folder, const std::string& recordName) {
    fCopy = folder.Create(BaseFileName(recordName), 0600);
    if (!fCopy.IsOpen())
        throw ERecoveryError("Unable to use the recovery folder \"" + folder.Path() + "\"");
}

bool TRecoveryBase::Copy() {
    // The stamp is compared after the bytes are read, so that a write made meanwhile shows. fState
    // changes last: a thread that sees it leave Copying finds the descriptors already given up.
    const bool copied = CopyFileBytes(fOwnFile.Get(), fCopy.Get(), fStamp.Size) &&
                        StampOfOpen(fOwnFile.Get()) == fStamp && fCopy.Sync();
    fOwnFile = {};
    fCopy = {};
    fState = copied ? TState::Copied : TState::Lost;
    return copied;
}

std::string BaseFileName(const std::string& recordName) {
    return Resuffixed(recordName, TRecoveryRecord::Suffix, TRecoveryBase::Suffix);
}

void LoadBaseFile(const TFolder& folder, const std::string& recordName, std::uint64_t size,
                  TLineStore& lines) {
    const std::string name = BaseFileName(recordName);
    TFileDescriptor file = folder.OpenOwn(name);
    if (!file.IsOpen()) throw Damaged();
    try {
        TTextFileReader reader(std::move(file), folder.PathOf(name));
        if (reader.FileSize() != size) throw Damaged();
        lines.LoadFrom(reader);
    } catch (const ERecoveryError&) {
        // The size mismatch passes on as it is; other errors from reading the file become damage
        // to the record.
        throw;
    } catch (const EError&) {
        throw Damaged();
    }
}

void RemoveLoneBaseFiles(const TFolder& folder) {
    const std::vector<std::string> names = folder.Names();
    for (const std::string& name : names)
        if (IsRandomName(name, "", TRecoveryBase::Suffix) &&
            std::find(names.begin(), names.end(),
                      Resuffixed(name, TRecoveryBase::Suffix, TRecoveryRecord::Suffix)) ==
                names.end())
            folder.Remove(name);
}
