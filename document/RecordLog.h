#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "FileDescriptor.h"

// A file that only grows, a piece at a time, each piece framed by its length
// and a checksum of its bytes, so that a write torn by a crash or a power cut
// costs only the pieces it tore: reading stops at the first piece that is not
// whole. Pieces are kept in memory until a flush writes them out and makes
// them durable, so that typing costs no system call a key.
class TRecordLog {
  public:
    // Starts the log in file, which must be new and empty: its first bytes
    // mark it as a log.
    explicit TRecordLog(TFileDescriptor file);

    void Append(std::string_view piece);
    bool HasPending() const { return !fPending.empty(); }
    // Writes out the pieces appended since the last flush and waits until
    // they are on the disk. Throws ERecoveryError; the pieces then stay
    // pending, and the next flush writes them again where they belong, over
    // whatever part of them reached the file.
    void Flush();
    // The bytes the log holds on disk.
    std::uint64_t Size() const { return fWritten; }

    // Hands each whole piece of the log in file to visit, in order, up to the
    // first that is torn or damaged; returns false when file is no log at
    // all.
    static bool Read(int file, const std::function<void(std::string_view)>& visit);

  private:
    TFileDescriptor fFile;
    std::string fPending;
    std::uint64_t fWritten = 0;
};
