/*
 * Keeps an append-only file of checksummed pieces, written by a thread of its own. Append frames a
 * piece into fPending, Flush moves the frames to fHandedOver under fLock, and the writer takes
 * that batch, writes it at fWritten and syncs it; Wait sleeps until nothing is handed over or
 * being written. The first failure sets fFailed for good, which later Flush and Wait calls report.
 * Pieces not flushed before destruction are dropped. To carry on an old file, Read gives the byte
 * count that the second constructor takes.
 */
#include "RecordLog.h"

#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "Errors.h"
#include "LittleEndian.h"

namespace {

constexpr std::string_view Mark = "VELMORA RECORD 1\n";

// A piece's frame: its length, then the CRC-32 of its bytes, both 32-bit
// little-endian.
constexpr std::size_t FrameSize = 8;

std::uint32_t Checksum(std::string_view bytes) {
    uLong crc = ::crc32(0L, Z_NULL, 0);
    // zlib takes lengths as 32-bit counts.
    for (std::size_t at = 0; at < bytes.size(); at += 1u << 30) {
        const std::size_t part = std::min<std::size_t>(bytes.size() - at, 1u << 30);
        crc = ::crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + at),
                      static_cast<uInt>(part));
    }
    return static_cast<std::uint32_t>(crc);
}

// pwrite at the end of what is whole: nothing is ever written after a write
// that failed part way.
bool WriteAt(int file, std::string_view bytes, std::uint64_t at) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pwrite(file, bytes.data() + done, bytes.size() - done, static_cast<off_t>(at + done));
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n == 0 || errno != EINTR)
            return false;
    }
    return true;
}

// Reads the whole file: a record is read once, when the program starts.
std::string ReadAllOf(int file) {
    // Starts at the descriptor's current offset, which must be the file's start for Read to find
    // the mark.
    std::string bytes;
    std::array<char, 1 << 16> buffer;
    for (;;) {
        const ssize_t n = ::read(file, buffer.data(), buffer.size());
        if (n > 0)
            bytes.append(buffer.data(), static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            return bytes;
    }
}

}  // namespace

// The mark waits in fPending like a piece, so the first Flush writes it even when nothing was
// appended.
TRecordLog::TRecordLog(TFileDescriptor file, std::function<bool()> firstStep)
    : fFile(std::move(file)), fFirstStep(std::move(firstStep)), fPending(Mark) {
    fWriter = std::thread([this] { WriteHandedOver(); });
}

// fPending starts empty, since the mark is already in the file. The cut comes before the thread
// starts, so a throw leaves no thread to join.
TRecordLog::TRecordLog(TFileDescriptor file, std::uint64_t whole)
    : fFile(std::move(file)), fWritten(whole) {
    if (::ftruncate(fFile.Get(), static_cast<off_t>(whole)) != 0)
        throw ERecoveryError("Unable to write the recovery record");
    fWriter = std::thread([this] { WriteHandedOver(); });
}

TRecordLog::~TRecordLog() {
    {
        // Set under the lock, or the writer could test its condition, miss the change and sleep
        // through the notify.
        const std::lock_guard lock(fLock);
        fClosing = true;
    }
    fChanged.notify_all();
    fWriter.join();
}

void TRecordLog::Append(std::string_view piece) {
    if (piece.size() > UINT32_MAX)
        throw ERecoveryError("A change too large for the recovery record");
    LittleEndian::Put32(fPending, static_cast<std::uint32_t>(piece.size()));
    LittleEndian::Put32(fPending, Checksum(piece));
    fPending.append(piece);
}

void TRecordLog::CheckWritten() const {
    if (fFailed) throw ERecoveryError("Unable to write the recovery record");
}

void TRecordLog::Flush() {
    {
        const std::lock_guard lock(fLock);
        CheckWritten();
        if (fPending.empty()) return;
        fHandedOver.append(fPending);
    }
    fPending.clear();
    fChanged.notify_all();
}

void TRecordLog::Wait() {
    std::unique_lock lock(fLock);
    // fWriting counts too: the writer empties fHandedOver before the batch is on the disk.
    fChanged.wait(lock, [this] { return fFailed || (fHandedOver.empty() && !fWriting); });
    CheckWritten();
}

// The writer's loop: takes what was handed over, writes it after what is
// whole and waits for the disk, until the log closes with nothing left.
void TRecordLog::WriteHandedOver() {
    std::unique_lock lock(fLock);
    for (;;) {
        fChanged.wait(lock, [this] { return !fHandedOver.empty() || fClosing; });
        // Closing alone does not end the loop; text still handed over is written first, unless a
        // write has failed.
        if (fHandedOver.empty() || fFailed) return;
        const std::string batch = std::exchange(fHandedOver, {});
        const std::uint64_t at = fWritten;
        fWriting = true;
        // Unlocked during the disk work, so Flush can hand over more meanwhile; that forms the
        // next batch.
        lock.unlock();
        // The exchange clears the step, so it runs once, before the first batch.
        const bool stepTaken = !fFirstStep || std::exchange(fFirstStep, nullptr)();
        const bool written =
            stepTaken && WriteAt(fFile.Get(), batch, at) && ::fdatasync(fFile.Get()) == 0;
        lock.lock();
        fWriting = false;
        if (written)
            fWritten += batch.size();
        else
            fFailed = true;
        fChanged.notify_all();
    }
}

std::optional<std::string> TRecordLog::ReadFirst(int file) {
    std::string head(Mark.size() + FrameSize, '\0');
    if (::pread(file, head.data(), head.size(), 0) != static_cast<ssize_t>(head.size()) ||
        head.compare(0, Mark.size(), Mark) != 0)
        return std::nullopt;
    const std::uint32_t size = LittleEndian::Get32(head.data() + Mark.size());
    std::string piece(size, '\0');
    if (::pread(file, piece.data(), size, static_cast<off_t>(head.size())) !=
            static_cast<ssize_t>(size) ||
        Checksum(piece) != LittleEndian::Get32(head.data() + Mark.size() + 4))
        return std::nullopt;
    return piece;
}

std::optional<std::uint64_t> TRecordLog::Read(int file,
                                              const std::function<void(std::string_view)>& visit) {
    const std::string bytes = ReadAllOf(file);
    if (bytes.compare(0, Mark.size(), Mark) != 0) return std::nullopt;
    std::string_view rest = std::string_view(bytes).substr(Mark.size());
    while (rest.size() >= FrameSize) {
        const std::uint32_t size = LittleEndian::Get32(rest.data());
        // Subtracting from rest.size() cannot wrap, as the loop condition ensures a whole frame is
        // there.
        if (size > rest.size() - FrameSize) break;
        const std::string_view piece = rest.substr(FrameSize, size);
        if (Checksum(piece) != LittleEndian::Get32(rest.data() + 4)) break;
        visit(piece);
        rest.remove_prefix(FrameSize + size);
    }
    // The mark counts: its 17 bytes, a 3-byte piece framed in 11 and 4 torn bytes make 32, less
    // the 4 left over, so 28.
    return bytes.size() - rest.size();
}
