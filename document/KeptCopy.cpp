#include "KeptCopy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string_view>
#include <tuple>
#include <utility>

namespace {

constexpr std::string_view OldEnd = ".old";
constexpr std::string_view PathEnd = ".path";
constexpr std::size_t CopyBlock = 256 * 1024;

std::string BaseOf(const std::string& name, std::string_view end) {
    return name.substr(0, name.size() - end.size());
}

// Copies all of from over the start of to, both read from their first byte.
bool CopyBytes(const TFileDescriptor& from, const TFileDescriptor& to, std::uint64_t& copied) {
    copied = 0;
    if (!from.Rewind() || !to.Rewind()) return false;
    std::vector<char> block(CopyBlock);
    for (;;) {
        const ssize_t n = ::read(from.Get(), block.data(), block.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n == 0;
        const auto count = static_cast<std::size_t>(n);
        if (to.WriteAll(block.data(), count) != count) return false;
        copied += count;
    }
}

// The path a ".path" names: its bytes up to the NUL that ends them, none
// for a record cut short.
std::optional<std::string> ReadTargetPath(const TFolder& folder, const std::string& name) {
    const TFileDescriptor record = folder.OpenOwn(name);
    struct stat info {};
    if (!record.IsOpen() || ::fstat(record.Get(), &info) != 0 || info.st_size < 2 ||
        info.st_size > PATH_MAX)
        return std::nullopt;
    std::string path(static_cast<std::size_t>(info.st_size), '\0');
    if (record.ReadAll(path.data(), path.size()) != path.size() ||
        path.find('\0') != path.size() - 1)
        return std::nullopt;
    path.pop_back();
    return path;
}

// A kept copy without a whole ".path" was left by a save killed before it
// touched its target, or after it was done: nothing needs it. One still held
// belongs to a save that is running.
void RemoveOrphans(const TFolder& folder, const std::string& prefix) {
    for (const std::string& name : folder.Names()) {
        if (!IsRandomName(name, prefix, OldEnd)) continue;
        const std::string pathName = BaseOf(name, OldEnd) + std::string(PathEnd);
        const TFileDescriptor old = folder.OpenUnheld(name);
        if (!old.IsOpen() || ReadTargetPath(folder, pathName)) continue;
        folder.Remove(pathName);
        folder.Remove(name);
    }
}

}  // namespace

TKeptCopy::TKeptCopy(TFolder folder, std::string base, TFileDescriptor old)
    : fFolder(std::move(folder)), fBase(std::move(base)), fOld(std::move(old)) {}

std::optional<TKeptCopy> TKeptCopy::Make(TFolder folder, const std::string& prefix,
                                         const TFileDescriptor& target,
                                         const std::string& targetPath) {
    if (!folder.IsOpen()) return std::nullopt;
    RemoveOrphans(folder, prefix);
    std::string name;
    TFileDescriptor old = folder.CreateLocked(prefix, OldEnd, 0600, name);
    if (!old.IsOpen()) return std::nullopt;
    TKeptCopy copy(std::move(folder), BaseOf(name, OldEnd), std::move(old));
    if (copy.Fill(target, targetPath)) return copy;
    copy.Discard();
    return std::nullopt;
}

bool TKeptCopy::Fill(const TFileDescriptor& target, const std::string& targetPath) {
    // The folder is synced between the two files as well: the ".path" must
    // not reach the disk before the name of the copy it vouches for.
    if (!CopyBytes(target, fOld, fSize) || !target.Rewind() || !fOld.Sync() || !fFolder.Sync())
        return false;
    const TFileDescriptor record = fFolder.Create(fBase + std::string(PathEnd), 0600);
    // No path holds a NUL, so one at the end tells a whole record from a cut one.
    const std::size_t size = targetPath.size() + 1;
    return record.IsOpen() && record.WriteAll(targetPath.c_str(), size) == size && record.Sync() &&
           fFolder.Sync();
}

std::string TKeptCopy::Path() const { return fFolder.PathOf(fBase + std::string(OldEnd)); }

bool TKeptCopy::PutBack(const TFileDescriptor& target) const {
    std::uint64_t copied = 0;
    return CopyBytes(fOld, target, copied) && copied == fSize && target.ShortenTo(fSize) &&
           target.Sync();
}

void TKeptCopy::Discard() {
    // The ".path" first: a kill between the two leaves a copy that names no
    // file, which the next save in this folder removes.
    fFolder.Remove(fBase + std::string(PathEnd));
    fFolder.Remove(fBase + std::string(OldEnd));
    fOld.Close();
    // Best effort: a removal lost to a crash only offers a copy no longer needed.
    fFolder.Sync();
}

std::vector<TLeftoverSave> FindLeftoverSaves(const std::string& folderPath) {
    const TFolder folder = TFolder::Private(folderPath);
    std::vector<TLeftoverSave> found;
    for (const std::string& name : folder.Names()) {
        if (!IsRandomName(name, "", PathEnd)) continue;
        const std::string oldName = BaseOf(name, PathEnd) + std::string(OldEnd);
        const std::optional<std::string> target = ReadTargetPath(folder, name);
        // A save still running, perhaps in another instance, holds its copy.
        const TFileDescriptor old = folder.OpenUnheld(oldName);
        if (target && old.IsOpen()) found.push_back({*target, folder.PathOf(oldName)});
    }
    std::sort(found.begin(), found.end(), [](const TLeftoverSave& a, const TLeftoverSave& b) {
        return std::tie(a.TargetPath, a.KeptPath) < std::tie(b.TargetPath, b.KeptPath);
    });
    return found;
}

bool DiscardLeftoverSave(const TLeftoverSave& leftover) {
    const std::size_t slash = leftover.KeptPath.rfind('/');
    if (slash == std::string::npos) return false;
    const TFolder folder = TFolder::Private(leftover.KeptPath.substr(0, slash));
    const std::string oldName = leftover.KeptPath.substr(slash + 1);
    if (!folder.IsOpen() || !IsRandomName(oldName, "", OldEnd)) return false;
    const bool gone =
        folder.Remove(BaseOf(oldName, OldEnd) + std::string(PathEnd)) && folder.Remove(oldName);
    folder.Sync();
    return gone;
}
