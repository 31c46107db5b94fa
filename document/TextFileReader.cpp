#include "TextFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "Errors.h"
#include "LineEndScan.h"

TTextFileReader::TTextFileReader(const std::string& fileName) {
    // Non-blocking, so that naming a FIFO cannot hang the program; regular
    // files ignore the flag.
    fFile = TFileDescriptor(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!fFile.IsOpen() || ::fstat(fFile.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        throw EFOpenError("Unable to open file \"" + fileName + "\"");
    fFileSize = static_cast<std::uint64_t>(info.st_size);
}

void TTextFileReader::RefillBuffer() {
    const std::uint64_t remaining = fFileSize - fFilePos;
    // A read takes no more than the buffer already holds: a buffer sized for
    // the rest of the file then gets pages only for the line being read.
    const std::size_t room =
        std::min(fBufferSize - fDataEnd, std::max(InitialBufferSize, fDataEnd));
    const std::size_t count = remaining < room ? static_cast<std::size_t>(remaining) : room;
    if (fFile.ReadAll(fBuffer + fDataEnd, count) != count) throw EReadError("Stream read error");
    fDataEnd += count;
    fFilePos += count;
}

std::string_view TTextFileReader::TakeLine(const char* end, std::size_t next) {
    const std::string_view line(fBuffer + fBufferPos,
                                static_cast<std::size_t>(end - (fBuffer + fBufferPos)));
    fBufferPos = next;
    return line;
}

void TTextFileReader::KeepUnfinishedLine() {
    const std::size_t length = fDataEnd - fBufferPos;
    if (fBufferPos > 0) std::memmove(fBuffer, fBuffer + fBufferPos, length);
    fBufferPos = 0;
    fDataEnd = length;
    // A line this long may run to the end of the file: size the buffer for
    // that once, so the line is neither moved nor copied again as it grows.
    if (2 * length > fBufferSize) GrowToRestOfFile();
}

void TTextFileReader::GrowToRestOfFile() {
    const std::uint64_t needed = fDataEnd + (fFileSize - fFilePos);
    if (needed > fBufferSize) ResizeBuffer(static_cast<std::size_t>(needed));
}

std::string_view TTextFileReader::ReadNextLine() {
    if (fBufferPos == fDataEnd) {
        fBufferPos = fDataEnd = 0;
        RefillBuffer();
    }
    std::size_t scanFrom = fBufferPos;
    for (;;) {
        const char* end = fBuffer + fDataEnd;
        const char* p = FindLineEnd(fBuffer + scanFrom, end);
        const bool fileHasMore = fFilePos < fFileSize;
        if (p != end && (*p == '\n' || p + 1 < end || !fileHasMore)) {
            std::size_t next = static_cast<std::size_t>(p - fBuffer) + 1;
            if (*p == '\r' && p + 1 < end && p[1] == '\n') {
                fCrLfSeen = true;
                ++next;
            }
            return TakeLine(p, next);
        }
        if (p == end && !fileHasMore) return TakeLine(end, fDataEnd);

        // The line, or a CR that may start a CR LF pair, runs past the data
        // read so far: keep it, read on behind it, and scan only what is new.
        const std::size_t scanned = static_cast<std::size_t>(p - (fBuffer + fBufferPos));
        KeepUnfinishedLine();
        RefillBuffer();
        scanFrom = scanned;
    }
}
