#include "FileCopy.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace {

// The kernel's copy refuses some pairs of files outright (another file
// system, an old kernel): those go through a buffer from where it stopped.
bool KernelCannotCopy(int error) {
    return error == EXDEV || error == ENOSYS || error == EINVAL || error == EOPNOTSUPP;
}

bool CopyThroughBuffer(int from, int to, std::uint64_t at, std::uint64_t size) {
    std::vector<char> buffer(1 << 20);
    while (at < size) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size - at));
        const ssize_t got = ::pread(from, buffer.data(), want, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put =
                ::pwrite(to, buffer.data() + done, static_cast<std::size_t>(got - done),
                         static_cast<off_t>(at + static_cast<std::uint64_t>(done)));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) return false;
            done += put;
        }
        at += static_cast<std::uint64_t>(got);
    }
    return true;
}

}  // namespace

bool CopyFileBytes(int from, int to, std::uint64_t size) {
    std::uint64_t at = 0;
    while (at < size) {
        auto fromAt = static_cast<off_t>(at);
        auto toAt = static_cast<off_t>(at);
        const ssize_t copied =
            ::copy_file_range(from, &fromAt, to, &toAt, static_cast<std::size_t>(size - at), 0);
        if (copied > 0) {
            at += static_cast<std::uint64_t>(copied);
            continue;
        }
        if (copied < 0 && errno == EINTR) continue;
        // 0 is the end of the file come early: it shrank meanwhile.
        if (copied == 0) return false;
        return KernelCannotCopy(errno) && CopyThroughBuffer(from, to, at, size);
    }
    return true;
}
