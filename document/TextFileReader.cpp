#include "TextFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "Errors.h"
#include "LineEndScan.h"
#include "TextChunkFiller.h"

namespace {

// A long line is read in steps that double what it holds, up to this size:
// the bytes of later lines that the last step brings along are copied back
// into the buffer, so a step bounds that copy.
constexpr std::size_t MaxLongLineStep = std::size_t{1} << 20;

}  // namespace

TTextFileReader::TTextFileReader(const std::string& fileName) {
    // Non-blocking, so that naming a FIFO cannot hang the program; regular
    // files ignore the flag.
    fFile = TFileDescriptor(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!fFile.IsOpen() || ::fstat(fFile.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        throw EFOpenError("Unable to open file \"" + fileName + "\"");
    fFileSize = static_cast<std::uint64_t>(info.st_size);
}

TTextFileReader::~TTextFileReader() { fLongLine.Release(); }

std::size_t TTextFileReader::ReadInto(char* into, std::size_t room) {
    const std::uint64_t remaining = fFileSize - fFilePos;
    const std::size_t count = remaining < room ? static_cast<std::size_t>(remaining) : room;
    if (fFile.ReadAll(into, count) != count) throw EReadError("Stream read error");
    fFilePos += count;
    if (OnBytesRead) OnBytesRead(std::string_view(into, count));
    return count;
}

void TTextFileReader::RefillBuffer() {
    fDataEnd += ReadInto(fBuffer + fDataEnd, fBufferSize - fDataEnd);
}

TTextFileReader::TLineEnd TTextFileReader::FindEnd(const char* from, const char* end) {
    const char* p = FindLineEnd(from, end);
    const bool fileHasMore = fFilePos < fFileSize;
    if (p == end) return {p, fileHasMore ? nullptr : end};
    if (*p == '\n') return {p, p + 1};
    if (p + 1 == end) return {p, fileHasMore ? nullptr : end};
    if (p[1] != '\n') return {p, p + 1};
    fCrLfSeen = true;
    return {p, p + 2};
}

std::string_view TTextFileReader::TakeLine(const char* end, const char* next) {
    const std::string_view line(fBuffer + fBufferPos,
                                static_cast<std::size_t>(end - (fBuffer + fBufferPos)));
    fBufferPos = static_cast<std::size_t>(next - fBuffer);
    return line;
}

void TTextFileReader::KeepUnfinishedLine() {
    const std::size_t length = fDataEnd - fBufferPos;
    if (fBufferPos > 0) std::memmove(fBuffer, fBuffer + fBufferPos, length);
    fBufferPos = 0;
    fDataEnd = length;
}

TLineText TTextFileReader::ReadNextLine(TTextChunkFiller& filler) {
    if (fBufferPos == fDataEnd) {
        fBufferPos = fDataEnd = 0;
        RefillBuffer();
    }
    std::size_t scanFrom = fBufferPos;
    for (;;) {
        const TLineEnd found = FindEnd(fBuffer + scanFrom, fBuffer + fDataEnd);
        if (found.Next != nullptr) return filler.Store(TakeLine(found.Stop, found.Next));

        // The line, or a CR that may start a CR LF pair, runs past the data
        // read so far: keep it, read on behind it, and scan only what is new.
        const auto scanned = static_cast<std::size_t>(found.Stop - (fBuffer + fBufferPos));
        KeepUnfinishedLine();
        if (fDataEnd == fBufferSize) return ReadLongLine(scanned);
        RefillBuffer();
        scanFrom = scanned;
    }
}

TLineText TTextFileReader::ReadLongLine(std::size_t scanned) {
    // The line runs at most to the end of the file: a block that large takes
    // it whole without ever moving it, and only the pages read into are used.
    const std::uint64_t lineStart = fFilePos - fDataEnd;
    const std::uint64_t most = fFileSize - lineStart;
    fLongLine =
        TLineText::WithAlignedRoom(std::min<std::uint64_t>(most, TLineText::MaxLength), lineStart);
    char* line = fLongLine.Room();
    std::memcpy(line, fBuffer, fDataEnd);
    std::size_t held = fDataEnd;
    fDataEnd = 0;
    for (;;) {
        const TLineEnd found = FindEnd(line + scanned, line + held);
        if (found.Next != nullptr) {
            KeepRest(found.Next, line + held);
            fLongLine.SetLength(static_cast<std::size_t>(found.Stop - line));
            fLongLine.FitRoom();
            return std::exchange(fLongLine, TLineText());
        }
        const std::size_t room = fLongLine.Capacity() - held;
        if (room == 0)
            throw ELineStore("Line too long: more than " + std::to_string(TLineText::MaxLength) +
                             " bytes");
        scanned = static_cast<std::size_t>(found.Stop - line);
        held += ReadInto(line + held, std::min({room, held, MaxLongLineStep}));
    }
}

void TTextFileReader::KeepRest(const char* from, const char* end) {
    const auto length = static_cast<std::size_t>(end - from);
    if (length > fBufferSize) ResizeBuffer(length);
    std::memcpy(fBuffer, from, length);
    fBufferPos = 0;
    fDataEnd = length;
}
