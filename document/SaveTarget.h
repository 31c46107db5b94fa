#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "Errors.h"
#include "FileDescriptor.h"
#include "FileStamp.h"
#include "Folder.h"
#include "KeptCopy.h"

// Where a save writes, chosen so that a failed save never harms the file
// already on disk: normally a fresh temporary file in the target's folder
// that replaces the target by rename once every byte is on disk. A symbolic
// link is followed to the file it names, and anything but a regular file is
// refused. A file with several hard links, one beside which no temporary file
// can be made (a folder the user cannot write, no free inodes), or one whose
// owner or group a temporary file could not take on, is written in place
// instead, since replacing it would break the links, is not possible, or
// would hand the file over to the user who saved it.
//
// Writing in place starts only once the whole new text is sure to fit and
// the old bytes are kept in a copy (TKeptCopy), in the recovery folder the
// caller names or else beside the target. A write in place that fails puts
// the old bytes back; one that is killed leaves the copy for the next start
// to offer. The copy goes once the new text is durable.
//
// Every save first removes the temporary files that killed saves of the same
// target left, but none that a running save holds.
class TSaveTarget {
  public:
    // newSize is the byte count the save will write. recoveryFolder, when not
    // empty, is where the old bytes go first. Raises EFCreateError, with the
    // name as given, when nothing can be created or the old bytes of a file to
    // be written in place cannot be kept, and EWriteError when that file
    // might not take newSize bytes.
    TSaveTarget(const std::string& fileName, std::uint64_t newSize,
                const std::string& recoveryFolder = {});
    // Without a Commit the temporary file is removed, or the old bytes written
    // back in place, and the target is as it was.
    ~TSaveTarget();
    TSaveTarget(const TSaveTarget&) = delete;
    TSaveTarget& operator=(const TSaveTarget&) = delete;

    // Raises EWriteError when the file takes fewer bytes than given, or when
    // they would pass newSize: writing in place counts on the new text
    // being no longer than announced. Either leaves the target as it was; if
    // even the old bytes cannot be put back, the message says where they are.
    void Write(const char* data, std::size_t count);
    // Makes the written bytes durable and puts them in the target's place;
    // returns the stamp of the file now there. Raises EWriteError when the
    // bytes cannot be made durable, with the target as Write leaves it, and
    // EFCreateError when the temporary file cannot take the target's name.
    TFileStamp Commit();

  private:
    EFCreateError CreateError() const;
    [[noreturn]] void Fail();
    void RemoveLeftoverTemporaries() const;
    bool OpenTemporary(const struct stat* existing);
    void DropTemporary();
    void OpenInPlace(const std::string& recoveryFolder);
    std::optional<TKeptCopy> KeepOldBytes(const std::string& recoveryFolder) const;
    bool RestoreOldBytes();
    TFileStamp CommitInPlace();
    TFileStamp CommitTemporary();
    TFileStamp Stamp() const;

    std::string fFileName;
    std::string fPath;
    TFolder fFolder;
    // Our files in the target's folder begin with this.
    std::string fOwnPrefix;
    std::string fTemporaryName;
    TFileDescriptor fFile;
    std::optional<TKeptCopy> fKept;
    std::uint64_t fNewSize;
    std::uint64_t fWritten = 0;
    // The target's bytes may differ from the old ones.
    bool fTouched = false;
    bool fCommitted = false;
};
