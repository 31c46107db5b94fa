#include "SaveTarget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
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

std::string RandomSuffix() {
    static std::mt19937_64 generator{std::random_device{}()};
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(generator()));
    return digits;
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
    if (exists && (S_ISDIR(existing.st_mode) || ::access(fPath.c_str(), W_OK) != 0))
        throw CreateError();
    const bool single = !exists || (S_ISREG(existing.st_mode) && existing.st_nlink == 1);
    if (replaceable && single && OpenTemporary(exists ? &existing : nullptr)) return;
    OpenInPlace();
}

EFCreateError TSaveTarget::CreateError() const {
    return EFCreateError("Unable to create file \"" + fFileName + "\"");
}

TSaveTarget::~TSaveTarget() {
    if (fTemporaryPath.empty() || fCommitted) return;
    fFile.Close();
    ::unlink(fTemporaryPath.c_str());
}

bool TSaveTarget::OpenTemporary(const struct stat* existing) {
    const std::string stem = FolderOf(fPath) + "/." + BaseNameOf(fPath) + ".";
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string candidate = stem + RandomSuffix() + ".tmp";
        // 0666 lets the umask decide a new file's bits, as for any created file.
        TFileDescriptor file(
            ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!file.IsOpen()) {
            if (errno == EEXIST) continue;
            return false;
        }
        fTemporaryPath = candidate;
        fFile = std::move(file);
        if (existing != nullptr) {
            // Owner first: changing it may clear the set-id bits the mode restores.
            if (::fchown(fFile.Get(), existing->st_uid, existing->st_gid) != 0) {
                // Not ours to give away: the file keeps our ownership.
            }
            ::fchmod(fFile.Get(), existing->st_mode & 07777);
        }
        return true;
    }
    return false;
}

void TSaveTarget::OpenInPlace() {
    fFile = TFileDescriptor(::open(fPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!fFile.IsOpen()) throw CreateError();
}

void TSaveTarget::Write(const char* data, std::size_t count) {
    if (count > fNewSize - fWritten || fFile.WriteAll(data, count) != count)
        throw EWriteError("Stream write error");
    fWritten += count;
}

void TSaveTarget::Commit() {
    if (fTemporaryPath.empty()) {
        if (!fFile.Close()) throw EWriteError("Stream write error");
        fCommitted = true;
        return;
    }
    if (::fsync(fFile.Get()) != 0 || !fFile.Close()) throw EWriteError("Stream write error");
    if (::rename(fTemporaryPath.c_str(), fPath.c_str()) != 0) throw CreateError();
    fCommitted = true;
    SyncFolder(FolderOf(fPath));
}
