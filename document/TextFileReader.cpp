#include "TextFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "Errors.h"
#include "LineEndScan.h"
#include "TextChunkFiller.h"
#include "TextEncoding.h"
#include "Utf8Blocks.h"

namespace {

// A long line is read in steps that double what it holds, up to this size:
// the bytes of later lines that the last step brings along are copied back
// into the buffer, so a step bounds that copy.
constexpr std::size_t MaxLongLineStep = std::size_t{1} << 20;
// A long line is scanned and passed on in pieces this large, so that what the
// scan brought into the cache is still there when the piece is passed on.
constexpr std::ptrdiff_t CachedPiece = 16 * 1024;

}  // namespace

// Non-blocking, so that naming a FIFO cannot hang the program; regular files
// ignore the flag.
TTextFileReader::TTextFileReader(const std::string& fileName)
    : TTextFileReader(TFileDescriptor(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)),
                      fileName) {}

TTextFileReader::TTextFileReader(TFileDescriptor file, const std::string& fileName)
    : fFile(std::move(file)) {
    struct stat info {};
    if (!fFile.IsOpen() || ::fstat(fFile.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        throw EFOpenError("Unable to open file \"" + fileName + "\"");
    fFileSize = static_cast<std::uint64_t>(info.st_size);
    fStamp = TFileStamp::Of(info);
    SkipByteOrderMark();
}

TTextFileReader::~TTextFileReader() { fLongLine.Release(); }

std::size_t TTextFileReader::ReadInto(char* into, std::size_t room) {
    const std::uint64_t remaining = fFileSize - fFilePos;
    const std::size_t count = remaining < room ? static_cast<std::size_t>(remaining) : room;
    if (fFile.ReadAll(into, count) != count) throw EReadError("Stream read error");
    fFilePos += count;
    return count;
}

// Done before any line is read, so that a file of the mark alone reads as no
// line at all rather than one empty line.
void TTextFileReader::SkipByteOrderMark() {
    char head[Utf8ByteOrderMark.size()];
    const std::size_t count = ReadInto(head, sizeof head);
    fByteOrderMark = std::string_view(head, count) == Utf8ByteOrderMark;
    if (fByteOrderMark) return;
    if (!fFile.Rewind()) throw EReadError("Stream read error");
    fFilePos = 0;
}

void TTextFileReader::Pass(const char*& passed, const char* to, bool wellFormed) {
    if (passed >= to) return;
    if (OnBytesRead)
        OnBytesRead(std::string_view(passed, static_cast<std::size_t>(to - passed)), wellFormed);
    passed = to;
}

void TTextFileReader::RefillBuffer() {
    const std::size_t count = ReadInto(fBuffer + fDataEnd, fBufferSize - fDataEnd);
    const char* read = fBuffer + fDataEnd;
    Pass(read, read + count, false);
    fDataEnd += count;
}

TTextFileReader::TLineEnd TTextFileReader::FindEnd(const char* from, const char* end) {
    return LineEndAt(FindLineEnd(from, end), end);
}

TTextFileReader::TLineEnd TTextFileReader::LineEndAt(const char* p, const char* end) {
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
    // What the buffer held was passed on as it was read; the rest is passed
    // on as it is scanned, while it is still in the cache.
    const char* passed = line + held;
    for (;;) {
        const TLineEnd found = ScanLongLine(line + scanned, line + held, passed);
        if (found.Next != nullptr) {
            Pass(passed, line + held, false);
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
        // What is left of the file comes in one read once it is no more than
        // a step: the bytes of later lines that it brings along are no more
        // than a step's all the same.
        held +=
            ReadInto(line + held, room <= MaxLongLineStep ? room : std::min(held, MaxLongLineStep));
    }
}

TTextFileReader::TLineEnd TTextFileReader::ScanLongLine(const char* from, const char* end,
                                                        const char*& passed) {
    for (;;) {
        const char* pieceEnd = from + std::min<std::ptrdiff_t>(CachedPiece, end - from);
        const TCheckedLineScan scan = ScanLineCheckingUtf8(from, pieceEnd);
        Pass(passed, scan.Checked, true);
        if (scan.End < pieceEnd || pieceEnd == end) {
            const TLineEnd found = LineEndAt(scan.End, end);
            Pass(passed, found.ScannedEnd(), false);
            return found;
        }
        // The next piece starts where the check stopped vouching, on a
        // character, so that a piece cut inside one costs no check of its
        // own; a piece it vouched nothing for is checked as it is passed.
        from = scan.Checked > from ? scan.Checked : pieceEnd;
        Pass(passed, from, false);
    }
}

void TTextFileReader::KeepRest(const char* from, const char* end) {
    const auto length = static_cast<std::size_t>(end - from);
    if (length > fBufferSize) ResizeBuffer(length);
    std::memcpy(fBuffer, from, length);
    fBufferPos = 0;
    fDataEnd = length;
}
