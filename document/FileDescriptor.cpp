#include "FileDescriptor.h"

#include <unistd.h>

#include <cerrno>

TFileDescriptor::~TFileDescriptor() { Close(); }

TFileDescriptor& TFileDescriptor::operator=(TFileDescriptor&& other) noexcept {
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
        const ssize_t n = ::write(fFd, from + done, count - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n == 0 || errno != EINTR)
            break;
    }
    return done;
}
