#pragma once

#include <cstddef>

// An open POSIX file, closed when it goes out of scope.
class TFileDescriptor {
  public:
    TFileDescriptor() = default;
    explicit TFileDescriptor(int fd) : fFd(fd) {}
    ~TFileDescriptor();
    TFileDescriptor(TFileDescriptor&& other) noexcept : fFd(other.fFd) { other.fFd = -1; }
    TFileDescriptor& operator=(TFileDescriptor&& other) noexcept;
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;

    int Get() const { return fFd; }
    bool IsOpen() const { return fFd >= 0; }
    // Closes now and reports whether the kernel accepted the close; a failed
    // close can mean data that never reached the disk.
    bool Close() noexcept;

    // The number of bytes actually moved: fewer than asked means end of file
    // or an error. Interrupted calls are resumed.
    std::size_t ReadAll(char* into, std::size_t count) const noexcept;
    std::size_t WriteAll(const char* from, std::size_t count) const noexcept;

  private:
    int fFd = -1;
};
