#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Errors.h"
#include "FileDescriptor.h"
#include "FileStamp.h"

// Where a save writes, chosen so that a failed save never harms the file
// already on disk: normally a fresh temporary file in the target's folder
// that replaces the target by rename once every byte is on disk. A symbolic
// link is followed to the file it names, and anything but a regular file is
// refused. A file with several hard links, one beside which no temporary file
// can be made (a folder the user cannot write, no free inodes), or one whose
// owner or group a temporary file could not take on, is written in place
// instead, since replacing it would break the links, is not possible, or
// would hand the file over to the user who saved it. Writing in place starts
// only once the whole new text is sure to fit, so the file ends up either as
// it was or holding all of the new text.
class TSaveTarget {
  public:
    // newSize is the byte count the save will write. Raises EFCreateError,
    // with the name as given, when nothing can be created, and EWriteError
    // when the file is to be written in place and newSize might not fit.
    TSaveTarget(const std::string& fileName, std::uint64_t newSize);
    // Without a Commit the temporary file is removed and the target stays as it was.
    ~TSaveTarget();
    TSaveTarget(const TSaveTarget&) = delete;
    TSaveTarget& operator=(const TSaveTarget&) = delete;

    // Raises EWriteError when the file takes fewer bytes than given, or when
    // they would pass newSize: writing in place counts on the new text
    // being no longer than announced.
    void Write(const char* data, std::size_t count);
    // Makes the written bytes durable and puts them in the target's place;
    // returns the stamp of the file now there. Raises EWriteError when the
    // bytes cannot be made durable.
    TFileStamp Commit();

  private:
    EFCreateError CreateError() const;
    bool OpenTemporary(const struct stat* existing);
    void DropTemporary();
    void OpenInPlace();
    TFileStamp StampAndClose();

    std::string fFileName;
    std::string fPath;
    std::string fTemporaryPath;
    TFileDescriptor fFile;
    std::uint64_t fNewSize;
    std::uint64_t fWritten = 0;
    bool fCommitted = false;
};
