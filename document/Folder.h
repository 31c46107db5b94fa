#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "FileDescriptor.h"

// An open folder in which saves make, find and remove files of their own.
// Names are taken relative to the open folder, so a folder renamed or
// replaced by a link meanwhile cannot send them elsewhere.
//
// A file a save makes here carries 16 random hex digits in its name and is
// held under an exclusive flock for as long as the save needs it. A file of
// such a name that no one holds was left by a save that has stopped; one
// that is held belongs to a save still running, perhaps in another instance
// of the program, and is never touched.
class TFolder {
  public:
    static constexpr std::size_t RandomDigits = 16;

    // No folder: not open.
    TFolder() = default;
    // The folder at path, reached through links as any folder the user
    // names. Not open when it cannot be opened.
    explicit TFolder(const std::string& path);
    // A folder for the program's own files, not open when path is a symbolic
    // link or the folder is not the user's: what it holds is trusted.
    static TFolder Private(const std::string& path);
    // Private, made first where it is missing, with the folders above it,
    // and closed to everyone but its owner: mode 0700.
    static TFolder MadePrivate(const std::string& path);

    bool IsOpen() const { return fDir.IsOpen(); }
    const std::string& Path() const { return fPath; }
    std::string PathOf(std::string_view name) const;
    // The names in the folder; none when it cannot be read.
    std::vector<std::string> Names() const;

    // Makes a new file named prefix, RandomDigits hex digits and end, and
    // returns it locked, with name set; not open, with name empty, when no
    // such file can be made. Read and write access, never through a link.
    TFileDescriptor CreateLocked(const std::string& prefix, std::string_view end, mode_t mode,
                                 std::string& name) const;
    // Makes the file name, which must not exist yet.
    TFileDescriptor Create(const std::string& name, mode_t mode) const;
    // Opens name for reading only when it is a regular file of the user's
    // with no other link: the only kind of file a save reads back from here.
    TFileDescriptor OpenOwn(const std::string& name) const;
    // Opens name as OpenOwn does when no save holds it, and holds it until
    // closed; not open when it is held.
    TFileDescriptor OpenUnheld(const std::string& name) const;
    // OpenUnheld, for reading and writing.
    TFileDescriptor OpenUnheldForUpdate(const std::string& name) const;
    // Removes name when OpenUnheld opens it.
    void RemoveUnheld(const std::string& name) const;
    // True once name is gone, including when it was never there.
    bool Remove(const std::string& name) const;
    // Makes the folder's entries durable.
    bool Sync() const;

  private:
    TFolder(std::string path, TFileDescriptor dir);
    TFileDescriptor OpenOwnWith(const std::string& name, int access) const;

    std::string fPath;
    TFileDescriptor fDir;
};

// Whether name is prefix, RandomDigits lowercase hex digits, and end.
bool IsRandomName(std::string_view name, std::string_view prefix, std::string_view end);
