#pragma once

#include <cstddef>
#include <cstdint>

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

    // Moves the file position back to the first byte.
    bool Rewind() const noexcept;
    // Makes the written bytes durable.
    bool Sync() const noexcept;
    // Cuts the file to size when it is longer. A cut that reports failure
    // still counts when the file reads no longer than size afterwards: only
    // the length that remains matters.
    bool ShortenTo(std::uint64_t size) const noexcept;

  private:
    int fFd = -1;
};
