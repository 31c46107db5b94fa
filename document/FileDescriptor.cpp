/*
 * Moves bytes through one owned descriptor, where a negative number stands for none. Writes, syncs
 * and cuts go through the FileCalls table, while reads, seeks and closes call the system directly.
 * Failures come back as short counts or false, so callers must check them.
 */
#include "FileDescriptor.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "FileCalls.h"

namespace {

// The file's size, or none when it cannot be told.
std::optional<std::uint64_t> SizeOf(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

}  // namespace

TFileDescriptor::~TFileDescriptor() { Close(); }

TFileDescriptor& TFileDescriptor::operator=(TFileDescriptor&& other) noexcept {
    // Moving onto itself would otherwise close the descriptor and lose it.
    if (this != &other) {
        Close();
        fFd = other.fFd;
        other.fFd = -1;
    }
    return *this;
}

bool TFileDescriptor::Close() noexcept {
    if (fFd < 0) return true;
    const int result = ::close(fFd);
    // Forgotten even when the close fails: Linux has freed the number by then, and a second close
    // could hit another file.
    fFd = -1;
    return result == 0;
}

std::size_t TFileDescriptor::ReadAll(char* into, std::size_t count) const noexcept {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(fFd, into + done, count - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n == 0 || errno != EINTR)
            break;
    }
    return done;
}

std::size_t TFileDescriptor::WriteAll(const char* from, std::size_t count) const noexcept {
    std::size_t done = 0;
    while (done < count) {
        // Asked for 10 bytes, a write that takes 4 is followed by one for the other 6.
        const ssize_t n = FileCalls.Write(fFd, from + done, count - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n == 0 || errno != EINTR)
            break;
    }
    return done;
}

bool TFileDescriptor::Rewind() const noexcept { return ::lseek(fFd, 0, SEEK_SET) == 0; }

bool TFileDescriptor::Sync() const noexcept { return FileCalls.Fsync(fFd) == 0; }

bool TFileDescriptor::ShortenTo(std::uint64_t size) const noexcept {
    const std::optional<std::uint64_t> before = SizeOf(fFd);
    // A shorter file must not reach ftruncate, which would lengthen it with zeros. When the size
    // cannot be told, the cut is tried anyway.
    if (before && *before <= size) return true;
    FileCalls.Ftruncate(fFd, static_cast<off_t>(size));
    const std::optional<std::uint64_t> after = SizeOf(fFd);
    return after && *after <= size;
}
