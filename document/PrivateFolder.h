#pragma once

#include <string>
#include <vector>

#include "FileDescriptor.h"

// A folder that only its owner may enter, for files holding what the user
// typed: made with mode 0700 where it is missing, and refused where it is a
// symbolic link, no folder, or someone else's. Its files are made with mode
// 0600, and a file is read only when it is a regular file of the user's,
// never through a link: another user who could plant one would otherwise
// have the program read, or offer back, whatever it names.
class TPrivateFolder {
  public:
    // Makes the folder, and the folders above it, as needed. Throws
    // ERecoveryError when it cannot be made or may not be trusted.
    explicit TPrivateFolder(std::string path);

    const std::string& Path() const { return fPath; }
    std::string PathOf(const std::string& name) const { return fPath + "/" + name; }

    // A new file of the folder, open for writing, named prefix, 16 random hex
    // digits and suffix; name receives its name. Throws ERecoveryError.
    TFileDescriptor CreateFile(const std::string& prefix, const std::string& suffix,
                               std::string& name) const;
    // Opens a file of the folder with flags (O_RDONLY or O_RDWR): not open when
    // it is missing, a link, no regular file or not the user's.
    TFileDescriptor OpenOwnFile(const std::string& name, int flags) const;
    // The names of the folder's files that end with suffix, sorted.
    std::vector<std::string> FileNames(const std::string& suffix) const;
    // Makes the folder's entries durable: a file made or removed is then
    // found, or gone, after a power cut.
    void Sync() const;

  private:
    std::string fPath;
};
