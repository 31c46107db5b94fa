/*
 * Gathers text in the inherited buffer and passes it to fTarget only when the next piece would not
 * fit, or on FlushBuffer; Commit flushes the remainder before committing the target.
 */
#include "TextFileWriter.h"

#include <cstring>

#include "TextEncoding.h"

TTextFileWriter::TTextFileWriter(const std::string& fileName, std::uint64_t fileSize,
                                 const std::string& recoveryFolder)
    : fTarget(fileName, fileSize, recoveryFolder) {}

void TTextFileWriter::AppendLine(std::string_view text) { Append(text, true); }

void TTextFileWriter::AppendByteOrderMark() { Append(Utf8ByteOrderMark, false); }

void TTextFileWriter::Append(std::string_view text, bool endLine) {
    const std::size_t length = text.size();
    const std::size_t lineEnd = !endLine ? 0 : fCrLfSeen ? 2 : 1;
    // The body runs at most once: flushing leaves fBufferPos at 0, and text too long even for an
    // empty buffer grows it to the exact need, so 20000 bytes with CR LF make 20002.
    while (fBufferPos + length + lineEnd > fBufferSize) {
        FlushBuffer();
        if (length + lineEnd > fBufferSize) ResizeBuffer(length + lineEnd);
    }
    char* out = fBuffer + fBufferPos;
    std::memcpy(out, text.data(), length);
    out += length;
    if (endLine) {
        if (fCrLfSeen) *out++ = '\r';
        *out++ = '\n';
    }
    fBufferPos = static_cast<std::size_t>(out - fBuffer);
}

void TTextFileWriter::FlushBuffer() {
    if (fBufferPos == 0) return;
    fTarget.Write(fBuffer, fBufferPos);
    fBufferPos = 0;
}

TFileStamp TTextFileWriter::Commit() {
    FlushBuffer();
    return fTarget.Commit();
}
