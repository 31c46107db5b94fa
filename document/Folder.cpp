#include "Folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <utility>

#include "FileCalls.h"

namespace {

std::string RandomHex() {
    static std::mt19937_64 generator{std::random_device{}()};
    char digits[TFolder::RandomDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(generator()));
    return digits;
}

// file, held under its lock unless someone else holds it: then not open.
TFileDescriptor Held(TFileDescriptor file) {
    if (file.IsOpen() && ::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) file.Close();
    return file;
}

}  // namespace

TFolder::TFolder(const std::string& path)
    : fPath(path), fDir(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    // A folder the user may write but not list still takes new files by name.
    if (!fDir.IsOpen())
        fDir = TFileDescriptor(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

TFolder::TFolder(std::string path, TFileDescriptor dir)
    : fPath(std::move(path)), fDir(std::move(dir)) {}

TFolder TFolder::Private(const std::string& path) {
    // A trailing slash would make the kernel follow a link the name ends in.
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    TFileDescriptor dir(::open(trimmed.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (dir.IsOpen() && (::fstat(dir.Get(), &info) != 0 || info.st_uid != ::geteuid())) dir.Close();
    return TFolder(std::move(trimmed), std::move(dir));
}

// The folders above path are made as any folder would be; only the last one
// is private.
TFolder TFolder::MadePrivate(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        if (::mkdir(path.substr(0, slash).c_str(), 0777) != 0 && errno != EEXIST) break;
    ::mkdir(path.c_str(), 0700);
    TFolder folder = Private(path);
    struct stat info {};
    if (folder.IsOpen() && (::fstat(folder.fDir.Get(), &info) != 0 ||
                            ((info.st_mode & 077) != 0 && ::fchmod(folder.fDir.Get(), 0700) != 0)))
        folder.fDir.Close();
    return folder;
}

std::string TFolder::PathOf(std::string_view name) const {
    return fPath + (fPath.ends_with('/') ? "" : "/") + std::string(name);
}

std::vector<std::string> TFolder::Names() const {
    std::vector<std::string> names;
    // The stream takes a descriptor of its own, with a position of its own.
    const int fd = ::openat(fDir.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* stream = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (stream == nullptr) {
        if (fd >= 0) ::close(fd);
        return names;
    }
    while (const dirent* entry = ::readdir(stream)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(stream);
    return names;
}

TFileDescriptor TFolder::CreateLocked(const std::string& prefix, std::string_view end, mode_t mode,
                                      std::string& name) const {
    for (int attempt = 0; attempt < 16; ++attempt) {
        name = prefix + RandomHex() + std::string(end);
        TFileDescriptor file = Create(name, mode);
        if (!file.IsOpen()) {
            if (errno == EEXIST) continue;
            break;
        }
        // Until the lock is held, a save sweeping up leftovers may take the
        // file for one and remove it; once it is held, none can. A file
        // system without locks has no sweeping either.
        ::flock(file.Get(), LOCK_EX);
        struct stat info {};
        if (::fstat(file.Get(), &info) == 0 && info.st_nlink > 0) return file;
    }
    name.clear();
    return {};
}

TFileDescriptor TFolder::Create(const std::string& name, mode_t mode) const {
    return TFileDescriptor(::openat(fDir.Get(), name.c_str(),
                                    O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
}

TFileDescriptor TFolder::OpenOwn(const std::string& name) const {
    return OpenOwnWith(name, O_RDONLY);
}

TFileDescriptor TFolder::OpenOwnWith(const std::string& name, int access) const {
    // Non-blocking, so that a FIFO of that name cannot hold the open.
    TFileDescriptor file(
        ::openat(fDir.Get(), name.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (file.IsOpen() && (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
                          info.st_uid != ::geteuid() || info.st_nlink != 1))
        file.Close();
    return file;
}

TFileDescriptor TFolder::OpenUnheld(const std::string& name) const { return Held(OpenOwn(name)); }

TFileDescriptor TFolder::OpenUnheldForUpdate(const std::string& name) const {
    return Held(OpenOwnWith(name, O_RDWR));
}

void TFolder::RemoveUnheld(const std::string& name) const {
    if (const TFileDescriptor file = OpenUnheld(name); file.IsOpen()) Remove(name);
}

bool TFolder::Remove(const std::string& name) const {
    return ::unlinkat(fDir.Get(), name.c_str(), 0) == 0 || errno == ENOENT;
}

bool TFolder::Sync() const { return FileCalls.Fsync(fDir.Get()) == 0; }

bool IsRandomName(std::string_view name, std::string_view prefix, std::string_view end) {
    if (name.size() != prefix.size() + TFolder::RandomDigits + end.size() ||
        !name.starts_with(prefix) || !name.ends_with(end))
        return false;
    const std::string_view digits = name.substr(prefix.size(), TFolder::RandomDigits);
    return std::all_of(digits.begin(), digits.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}
