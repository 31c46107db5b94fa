#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FileDescriptor.h"
#include "Folder.h"

// The old bytes of a file about to be written in place, kept until its new
// text is whole on disk, so that a save that fails or is killed part-way
// never costs the old text. Two files: NAME.old holds the bytes exactly, so
// that it opens as any text file does, and NAME.path the path of the file
// they came from, ended by a NUL byte. The save holds NAME.old locked while
// it runs; one that no one holds is a leftover of a save that was killed.
class TKeptCopy {
  public:
    // Copies target's bytes into folder, as prefix, random digits and
    // ".old", then names targetPath in the ".path" beside it, each made
    // durable before the next: a ".path" is found only beside the whole old
    // text. Leaves target's position at its start. None, with nothing left
    // behind, when any step fails.
    static std::optional<TKeptCopy> Make(TFolder folder, const std::string& prefix,
                                         const TFileDescriptor& target,
                                         const std::string& targetPath);

    // The file that holds the old bytes.
    std::string Path() const;
    // Writes the old bytes back over target, cuts it to their length and
    // makes it durable; false when any of that fails.
    bool PutBack(const TFileDescriptor& target) const;
    // Removes both files, for a target that holds a whole text again.
    void Discard();

  private:
    TKeptCopy(TFolder folder, std::string base, TFileDescriptor old);
    bool Fill(const TFileDescriptor& target, const std::string& targetPath);

    TFolder fFolder;
    // Both names without their ends.
    std::string fBase;
    TFileDescriptor fOld;
    std::uint64_t fSize = 0;
};

// The old text of a file that a save killed part-way may have left holding
// neither its old text nor the new one.
struct TLeftoverSave {
    std::string TargetPath;
    std::string KeptPath;
};

// The kept copies in folder whose saves no longer run, sorted by target.
// Reads only regular files of the user's with no other link, in a folder of
// the user's that is no link; finds nothing in any other.
std::vector<TLeftoverSave> FindLeftoverSaves(const std::string& folder);
// Removes a leftover's files; false when one stays, to be found again.
bool DiscardLeftoverSave(const TLeftoverSave& leftover);
