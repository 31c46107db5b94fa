#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "FileDescriptor.h"

// A file that only grows, a piece at a time, each piece framed by its length
// and a checksum of its bytes, so that a write torn by a crash or a power cut
// costs only the pieces it tore: reading stops at the first piece that is not
// whole.
//
// Pieces are kept in memory until a flush hands them to a writer thread of
// the log's own, which writes them out and waits for the disk: typing costs
// no system call a key, and the editor never waits for a disk.
class TRecordLog {
  public:
    // Starts the log in file, which must be new and empty: its first bytes
    // mark it as a log. firstStep, when given, is the writer's before it
    // writes them, so that what the pieces rely on is on the disk before any
    // of them is; when it fails, so does the log.
    explicit TRecordLog(TFileDescriptor file, std::function<bool()> firstStep = {});
    // Carries on the log in file after its first whole bytes, as Read found
    // them; a torn tail past them goes.
    TRecordLog(TFileDescriptor file, std::uint64_t whole);
    // Waits for what was handed over to be written.
    ~TRecordLog();
    TRecordLog(const TRecordLog&) = delete;
    TRecordLog& operator=(const TRecordLog&) = delete;

    void Append(std::string_view piece);
    bool HasPending() const { return !fPending.empty(); }
    // Hands the pieces appended since the last flush to the writer. Throws
    // ERecoveryError when an earlier write failed: the log then takes no more.
    void Flush();
    // Returns once everything handed over is on the disk. Throws
    // ERecoveryError when it could not be written.
    void Wait();

    // Hands each whole piece of the log in file to visit, in order, up to the
    // first that is torn or damaged, and returns the bytes up to there;
    // nothing when file is no log at all.
    static std::optional<std::uint64_t> Read(int file,
                                             const std::function<void(std::string_view)>& visit);

    // The first piece of the log in file, read without the rest; nothing
    // when the file is no log or its first piece is not whole.
    static std::optional<std::string> ReadFirst(int file);

  private:
    void WriteHandedOver();
    void CheckWritten() const;

    TFileDescriptor fFile;
    // The writer's alone, once it runs.
    std::function<bool()> fFirstStep;
    // Appended and not handed over: the editor's alone.
    std::string fPending;
    // The rest is shared with the writer, under fLock.
    std::mutex fLock;
    std::condition_variable fChanged;
    std::string fHandedOver;
    bool fWriting = false;
    bool fFailed = false;
    bool fClosing = false;
    std::uint64_t fWritten = 0;
    std::thread fWriter;
};
