#include "SaveTarget.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "Errors.h"
#include "FileCalls.h"

namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::optional<std::string> RealPath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return std::nullopt;
    std::string real(resolved);
    std::free(resolved);
    return real;
}

// The file a save should replace: a symbolic link is followed to the file it
// names. None for a dangling link, which is written through instead, so that
// the link stays and the file it names is created.
std::optional<std::string> ReplaceablePath(const std::string& fileName) {
    struct stat link {};
    if (::lstat(fileName.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return fileName;
    return RealPath(fileName);
}

// Our files beside a target are named ".<target's name>.", random digits,
// and one of these ends.
constexpr std::string_view TemporaryEnd = ".tmp";
constexpr std::size_t LongestEnd = 5;  // ".path" of a kept copy

// A long target name is cut short in our names, so that the whole still
// fits the folder's limit on name length: a temporary file that cannot be
// created would force a save in place.
std::string OwnPrefix(const std::string& folder, const std::string& name) {
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    const std::size_t nameMax = limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
    const std::size_t frame = 2 + TFolder::RandomDigits + LongestEnd;  // with both dots
    const std::size_t room = nameMax > frame ? nameMax - frame : 0;
    return "." + name.substr(0, room) + ".";
}

// Owner first: changing it may clear the set-id bits the mode restores.
bool CopyOwnerAndMode(int fd, const struct stat& from) {
    if (::fchown(fd, from.st_uid, from.st_gid) != 0) return false;
    ::fchmod(fd, from.st_mode & 07777);
    return true;
}

EWriteError WriteError() { return EWriteError("Stream write error"); }

// Checked apart: ext4 sets space aside past the file-size limit without a word.
bool UnderFileSizeLimit(std::uint64_t size) {
    rlimit limit{};
    return ::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
           size <= limit.rlim_cur;
}

// Where a file system cannot set space aside, its free space must hold what
// the file grows by beyond the blocks it already has.
bool FreeSpaceHolds(int fd, const struct stat& info, std::uint64_t size) {
    struct statvfs disk {};
    if (::fstatvfs(fd, &disk) != 0 || disk.f_frsize == 0) return false;
    const std::uint64_t held = static_cast<std::uint64_t>(info.st_blocks) * 512;
    const std::uint64_t growth = size > held ? size - held : 0;
    return (growth + disk.f_frsize - 1) / disk.f_frsize <= disk.f_bavail;
}

// A save in place that runs out of room part-way would have to put the old
// text back, which may not fit either. It may start only once all size bytes
// are sure to fit: under the file-size limit, in space set aside on the disk.
bool NewTextFits(int fd, const struct stat& info, std::uint64_t size) {
    if (!UnderFileSizeLimit(size)) return false;
    if (size == 0) return true;
    // KEEP_SIZE: a save refused after this still leaves the file reading as before.
    int result;
    do result = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size));
    while (result != 0 && errno == EINTR);
    if (result == 0) return true;
    return errno == EOPNOTSUPP && FreeSpaceHolds(fd, info, size);
}

}  // namespace

TSaveTarget::TSaveTarget(const std::string& fileName, std::uint64_t newSize,
                         const std::string& recoveryFolder)
    : fFileName(fileName), fNewSize(newSize) {
    const std::optional<std::string> replaceable = ReplaceablePath(fileName);
    fPath = replaceable.value_or(fileName);
    struct stat existing {};
    const bool exists = ::stat(fPath.c_str(), &existing) == 0;
    // Only a regular file is saved to: a FIFO, say, would hold the save until
    // some reader came, and a device would take the text away.
    if (exists && (!S_ISREG(existing.st_mode) || ::access(fPath.c_str(), W_OK) != 0))
        throw CreateError();
    fFolder = TFolder(FolderOf(fPath));
    fOwnPrefix = OwnPrefix(fFolder.Path(), BaseNameOf(fPath));
    RemoveLeftoverTemporaries();
    const bool single = !exists || existing.st_nlink == 1;
    if (replaceable && single && OpenTemporary(exists ? &existing : nullptr)) return;
    OpenInPlace(recoveryFolder);
}

EFCreateError TSaveTarget::CreateError() const {
    return EFCreateError("Unable to create file \"" + fFileName + "\"");
}

TSaveTarget::~TSaveTarget() {
    if (fCommitted) return;
    DropTemporary();
    if (fKept) RestoreOldBytes();
}

void TSaveTarget::Fail() {
    if (fKept) {
        const std::string keptPath = fKept->Path();
        if (!RestoreOldBytes())
            throw EWriteError("Stream write error. The old text of \"" + fFileName +
                              "\" could not be put back; it is kept in \"" + keptPath + "\"");
    }
    throw WriteError();
}

void TSaveTarget::RemoveLeftoverTemporaries() const {
    for (const std::string& name : fFolder.Names())
        if (IsRandomName(name, fOwnPrefix, TemporaryEnd)) fFolder.RemoveUnheld(name);
}

bool TSaveTarget::OpenTemporary(const struct stat* existing) {
    // 0666 lets the umask decide a new file's bits, as for any created file.
    fFile = fFolder.CreateLocked(fOwnPrefix, TemporaryEnd, 0666, fTemporaryName);
    if (!fFile.IsOpen()) return false;
    if (existing == nullptr || CopyOwnerAndMode(fFile.Get(), *existing)) return true;
    // A replacement owned by the saver would hand the file over to them.
    DropTemporary();
    return false;
}

void TSaveTarget::DropTemporary() {
    if (fTemporaryName.empty()) return;
    fFolder.Remove(fTemporaryName);
    fFile.Close();
    fTemporaryName.clear();
}

void TSaveTarget::OpenInPlace(const std::string& recoveryFolder) {
    // No O_TRUNC: the old text stays whole until it is kept and the new one
    // is sure to fit; read access, to keep it. O_NONBLOCK: a FIFO put in the
    // file's place since it was looked at cannot hold the open; a regular
    // file ignores the flag.
    fFile = TFileDescriptor(::open(fPath.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666));
    struct stat info {};
    if (!fFile.IsOpen() || ::fstat(fFile.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        throw CreateError();
    fKept = KeepOldBytes(recoveryFolder);
    if (!fKept) throw CreateError();
    if (NewTextFits(fFile.Get(), info, fNewSize)) return;
    fKept->Discard();
    fKept.reset();
    throw WriteError();
}

std::optional<TKeptCopy> TSaveTarget::KeepOldBytes(const std::string& recoveryFolder) const {
    const std::string targetPath = RealPath(fPath).value_or(fPath);
    if (!recoveryFolder.empty())
        if (std::optional<TKeptCopy> kept =
                TKeptCopy::Make(TFolder::Private(recoveryFolder), "", fFile, targetPath))
            return kept;
    return TKeptCopy::Make(TFolder(fFolder.Path()), fOwnPrefix, fFile, targetPath);
}

bool TSaveTarget::RestoreOldBytes() {
    const bool restored = !fTouched || fKept->PutBack(fFile);
    // A copy that could not be put back stays, for the next start to offer.
    if (restored) fKept->Discard();
    fKept.reset();
    return restored;
}

void TSaveTarget::Write(const char* data, std::size_t count) {
    if (count > fNewSize - fWritten) Fail();
    fTouched = true;
    if (fFile.WriteAll(data, count) != count) Fail();
    fWritten += count;
}

TFileStamp TSaveTarget::Commit() {
    return fTemporaryName.empty() ? CommitInPlace() : CommitTemporary();
}

TFileStamp TSaveTarget::CommitInPlace() {
    // Cutting changes the target even when no byte was written.
    fTouched = true;
    // A longer old text would keep its tail past the new end.
    if (!fFile.ShortenTo(fWritten) || !fFile.Sync()) Fail();
    const TFileStamp stamp = Stamp();
    fCommitted = true;
    fKept->Discard();
    return stamp;
}

TFileStamp TSaveTarget::CommitTemporary() {
    if (!fFile.Sync()) throw WriteError();
    // A rename keeps the inode and the modification time, so the stamp taken
    // now holds for the file under the target's name.
    const TFileStamp stamp = Stamp();
    if (FileCalls.Rename(fFolder.PathOf(fTemporaryName).c_str(), fPath.c_str()) != 0)
        throw CreateError();
    fCommitted = true;
    // Closed only now, so that its lock keeps other saves from taking it for
    // a leftover until it has the target's name. After the sync, a close has
    // nothing left to lose.
    fFile.Close();
    // Best effort: the rename is done, and a folder that cannot be synced
    // leaves the new file in place anyway.
    fFolder.Sync();
    return stamp;
}

// The stamp is taken from the file still open, not by its name: once the
// file is let go, another program may already have put something else there.
TFileStamp TSaveTarget::Stamp() const {
    const std::optional<TFileStamp> stamp = StampOfOpen(fFile.Get());
    if (!stamp) throw WriteError();
    return *stamp;
}
