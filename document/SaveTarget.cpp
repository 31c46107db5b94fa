#include "SaveTarget.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string_view>
#include <utility>

#include "Errors.h"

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

// The file a save should replace: a symbolic link is followed to the file it
// names. None for a dangling link, which is written through instead, so that
// the link stays and the file it names is created.
std::optional<std::string> ReplaceablePath(const std::string& fileName) {
    struct stat link {};
    if (::lstat(fileName.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return fileName;
    char* resolved = ::realpath(fileName.c_str(), nullptr);
    if (resolved == nullptr) return std::nullopt;
    std::string path(resolved);
    std::free(resolved);
    return path;
}

// A temporary file is named ".<target's name>.<16 hex digits>.tmp".
constexpr std::size_t RandomDigits = 16;
constexpr std::string_view TemporaryEnd = ".tmp";

// The temporary name up to its random digits. A long target name is cut short
// in it, so that the whole still fits the folder's limit on name length: a
// temporary file that cannot be created would force a save in place.
std::string TemporaryStem(const std::string& folder, const std::string& name) {
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    const std::size_t nameMax = limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
    const std::size_t frame = 2 + RandomDigits + TemporaryEnd.size();  // with both dots
    const std::size_t room = nameMax > frame ? nameMax - frame : 0;
    return folder + "/." + name.substr(0, room) + ".";
}

std::string RandomSuffix() {
    static std::mt19937_64 generator{std::random_device{}()};
    char digits[RandomDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(generator()));
    return digits + std::string(TemporaryEnd);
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

// Writing in place overwrites the old text as it goes, so a save stopped
// part-way would leave neither text. It may start only once all size bytes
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

void SyncFolder(const std::string& folder) {
    // Best effort: the rename is already done, and a folder that cannot be
    // synced leaves the new file in place anyway.
    TFileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.IsOpen()) ::fsync(dir.Get());
}

}  // namespace

TSaveTarget::TSaveTarget(const std::string& fileName, std::uint64_t newSize)
    : fFileName(fileName), fNewSize(newSize) {
    const std::optional<std::string> replaceable = ReplaceablePath(fileName);
    fPath = replaceable.value_or(fileName);
    struct stat existing {};
    const bool exists = ::stat(fPath.c_str(), &existing) == 0;
    // Only a regular file is saved to: a FIFO, say, would hold the save until
    // some reader came, and a device would take the text away.
    if (exists && (!S_ISREG(existing.st_mode) || ::access(fPath.c_str(), W_OK) != 0))
        throw CreateError();
    const bool single = !exists || existing.st_nlink == 1;
    if (replaceable && single && OpenTemporary(exists ? &existing : nullptr)) return;
    OpenInPlace();
}

EFCreateError TSaveTarget::CreateError() const {
    return EFCreateError("Unable to create file \"" + fFileName + "\"");
}

TSaveTarget::~TSaveTarget() {
    if (!fCommitted) DropTemporary();
}

void TSaveTarget::DropTemporary() {
    if (fTemporaryPath.empty()) return;
    fFile.Close();
    ::unlink(fTemporaryPath.c_str());
    fTemporaryPath.clear();
}

bool TSaveTarget::OpenTemporary(const struct stat* existing) {
    const std::string stem = TemporaryStem(FolderOf(fPath), BaseNameOf(fPath));
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string candidate = stem + RandomSuffix();
        // 0666 lets the umask decide a new file's bits, as for any created file.
        TFileDescriptor file(
            ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!file.IsOpen()) {
            if (errno == EEXIST) continue;
            return false;
        }
        fTemporaryPath = candidate;
        fFile = std::move(file);
        if (existing == nullptr || CopyOwnerAndMode(fFile.Get(), *existing)) return true;
        // A replacement owned by the saver would hand the file over to them.
        DropTemporary();
        return false;
    }
    return false;
}

void TSaveTarget::OpenInPlace() {
    // No O_TRUNC: the old text stays whole until the new one is sure to fit.
    // O_NONBLOCK: a FIFO put in the file's place since it was looked at
    // cannot hold the open; a regular file ignores the flag.
    fFile =
        TFileDescriptor(::open(fPath.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666));
    struct stat info {};
    if (!fFile.IsOpen() || ::fstat(fFile.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        throw CreateError();
    if (!NewTextFits(fFile.Get(), info, fNewSize)) throw WriteError();
}

void TSaveTarget::Write(const char* data, std::size_t count) {
    if (count > fNewSize - fWritten || fFile.WriteAll(data, count) != count) throw WriteError();
    fWritten += count;
}

// The stamp is taken from the file still open, not by its name: once the file
// is let go, another program may already have put something else there.
TFileStamp TSaveTarget::StampAndClose() {
    struct stat info {};
    if (::fstat(fFile.Get(), &info) != 0 || !fFile.Close()) throw WriteError();
    return TFileStamp::Of(info);
}

TFileStamp TSaveTarget::Commit() {
    if (fTemporaryPath.empty()) {
        // A longer old text would keep its tail past the new end.
        if (::ftruncate(fFile.Get(), static_cast<off_t>(fWritten)) != 0) throw WriteError();
        const TFileStamp stamp = StampAndClose();
        fCommitted = true;
        return stamp;
    }
    if (::fsync(fFile.Get()) != 0) throw WriteError();
    // A rename keeps the inode and the modification time, so the stamp holds
    // for the file under the target's name.
    const TFileStamp stamp = StampAndClose();
    if (::rename(fTemporaryPath.c_str(), fPath.c_str()) != 0) throw CreateError();
    fCommitted = true;
    SyncFolder(FolderOf(fPath));
    return stamp;
}
