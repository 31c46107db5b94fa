#include "TextFileWriter.h"

#include <cstring>

#include "Errors.h"

TTextFileWriter::TTextFileWriter(const std::string& fileName) : fTarget(fileName) {}

void TTextFileWriter::AppendLine(std::string_view text) {
    const std::size_t length = text.size();
    const std::size_t lineEnd = fCrLfSeen ? 2 : 1;
    while (fBufferPos + length + lineEnd > fBufferSize) {
        FlushBuffer();
        if (length + lineEnd > fBufferSize) ResizeBuffer(length + lineEnd);
    }
    char* out = fBuffer + fBufferPos;
    std::memcpy(out, text.data(), length);
    out += length;
    if (fCrLfSeen) *out++ = '\r';
    *out++ = '\n';
    fBufferPos = static_cast<std::size_t>(out - fBuffer);
}

void TTextFileWriter::FlushBuffer() {
    if (fBufferPos == 0) return;
    if (fTarget.File().WriteAll(fBuffer, fBufferPos) != fBufferPos) throw EWriteError("Stream write error");
    fBufferPos = 0;
}

void TTextFileWriter::Commit() {
    FlushBuffer();
    fTarget.Commit();
}
