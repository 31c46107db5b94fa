/*
 * Prepares a folder that belongs to the effective user and makes, opens, lists and syncs files in
 * it. The constructor settles and checks the path, the only state kept, and the other methods work
 * from it. A folder or file that cannot be made and a sync that fails raise ERecoveryError, while
 * a file that is refused or a folder that cannot be listed gives an empty result.
 */
#include "PrivateFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <random>

#include "Errors.h"

namespace {

ERecoveryError FolderError(const std::string& path) {
    return ERecoveryError("Unable to use the recovery folder \"" + path + "\"");
}

bool IsUsersFolder(const struct stat& info) {
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

// The folders above path are made as any folder would be; only the last one
// is private.
void MakeParents(const std::string& path) {
    // Starting at 1 skips the root slash: "/a/b/c" makes "/a" and "/a/b" and leaves the last name
    // to the constructor.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        if (::mkdir(path.substr(0, slash).c_str(), 0777) != 0 && errno != EEXIST) return;
}

std::string RandomDigits() {
    static std::mt19937_64 generator{std::random_device{}()};
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(generator()));
    return digits;
}

bool EndsWith(const std::string& name, const std::string& suffix) {
    return name.size() >= suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

// Trailing slashes go first: with "/a/b/" MakeParents would make the private folder itself with
// mode 0777, and lstat would follow a link in its place.
TPrivateFolder::TPrivateFolder(std::string path) : fPath(std::move(path)) {
    while (fPath.size() > 1 && fPath.back() == '/') fPath.pop_back();
    MakeParents(fPath);
    if (::mkdir(fPath.c_str(), 0700) != 0 && errno != EEXIST) throw FolderError(fPath);
    struct stat info {};
    // lstat: a link in the folder's place is refused, not followed.
    if (::lstat(fPath.c_str(), &info) != 0 || !IsUsersFolder(info)) throw FolderError(fPath);
    // A folder already there with wider bits is narrowed: 0755 & 077 is 055, so it is set to 0700.
    if ((info.st_mode & 077) != 0 && ::chmod(fPath.c_str(), 0700) != 0) throw FolderError(fPath);
}

TFileDescriptor TPrivateFolder::CreateFile(const std::string& prefix, const std::string& suffix,
                                           std::string& name) const {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string candidate = prefix + RandomDigits() + suffix;
        TFileDescriptor file(::open(PathOf(candidate).c_str(),
                                    O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (file.IsOpen()) {
            name = candidate;
            return file;
        }
        // O_EXCL turns a taken name into EEXIST, the one error another random name can cure.
        if (errno != EEXIST) break;
    }
    throw FolderError(fPath);
}

TFileDescriptor TPrivateFolder::OpenOwnFile(const std::string& name, int flags) const {
    TFileDescriptor file(::open(PathOf(name).c_str(), flags | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    // The checks look at the open descriptor, so the name cannot come to mean another file between
    // check and use.
    if (!file.IsOpen() || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != ::geteuid())
        return {};
    return file;
}

std::vector<std::string> TPrivateFolder::FileNames(const std::string& suffix) const {
    std::vector<std::string> names;
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(fPath.c_str()), &::closedir);
    if (!folder) return names;
    while (const dirent* entry = ::readdir(folder.get())) {
        const std::string name = entry->d_name;
        // An empty suffix matches every name, so the two dot entries are left out by name.
        if (name != "." && name != ".." && EndsWith(name, suffix)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void TPrivateFolder::Sync() const {
    const TFileDescriptor folder(::open(fPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.IsOpen() || ::fsync(folder.Get()) != 0) throw FolderError(fPath);
}
