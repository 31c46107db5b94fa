#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "FileDescriptor.h"
#include "FileStamp.h"
#include "LineText.h"
#include "TextFiler.h"

class TTextChunkFiller;

// Reads a text file line by line through a buffer. A line longer than the
// buffer is read straight into a block of its own sized for the rest of the
// file, which becomes the line's text. CR LF, LF and CR each end a line; LF CR
// is two line ends. Every other byte, NUL included, is text. A line end at the
// very end of the file adds no empty line. A UTF-8 byte-order mark that the
// file begins with is no part of its first line.
class TTextFileReader : public TTextFiler {
  public:
    // Opens an existing regular file; anything else raises EFOpenError.
    explicit TTextFileReader(const std::string& fileName);
    // Reads file, opened already and not read yet, which fileName names in
    // errors.
    TTextFileReader(TFileDescriptor file, const std::string& fileName);
    ~TTextFileReader();

    bool AtEnd() const { return fBufferPos == fDataEnd && fFilePos >= fFileSize; }
    // The next line without its line end, placed by filler, or the block a
    // long line was read into; the caller owns it. Raises EReadError when the
    // file delivers fewer bytes than its size promised, and ELineStore for a
    // line longer than TLineText::MaxLength.
    TLineText ReadNextLine(TTextChunkFiller& filler);

    // The file's size as taken when it was opened.
    std::uint64_t FileSize() const { return fFileSize; }
    // Whether the file begins with Utf8ByteOrderMark, which was passed over.
    bool ByteOrderMark() const { return fByteOrderMark; }
    // The file as it was when opened, before the first byte was read: a
    // change while it is read leaves the file unlike its stamp.
    const TFileStamp& Stamp() const { return fStamp; }

    // Sees every byte of the file after the byte-order mark once, in file
    // order: a look at the whole file that costs no second pass over it. Bytes come as they are
    // read, except those of a line longer than the buffer, which come as they are scanned for its
    // end, with wellFormed true for bytes that the scan found to be whole, well-formed UTF-8
    // characters.
    std::function<void(std::string_view bytes, bool wellFormed)> OnBytesRead;

  private:
    // Where a line ends in the data read so far: its bytes stop at Stop and
    // the next line starts at Next. Next is null when the data cannot tell
    // yet (no line end, or a CR that the next byte may pair with); Stop is
    // then where the scan goes on once more is read.
    struct TLineEnd {
        const char* Stop;
        const char* Next;

        const char* ScannedEnd() const { return Next != nullptr ? Next : Stop; }
    };

    TLineEnd FindEnd(const char* from, const char* end);
    // The line end at p, the first CR or LF at or after the line's start, or
    // end when there is none.
    TLineEnd LineEndAt(const char* p, const char* end);
    // FindEnd for a long line, passing on each byte scanned from passed on.
    TLineEnd ScanLongLine(const char* from, const char* end, const char*& passed);
    // Reads up to room bytes, fewer only at the end of the file.
    std::size_t ReadInto(char* into, std::size_t room);
    // Hands the bytes from passed to `to`, if any, to OnBytesRead and moves
    // passed on to `to`.
    void Pass(const char*& passed, const char* to, bool wellFormed);
    void RefillBuffer();
    // Reads past the byte-order mark when the file begins with one, else
    // goes back to the first byte.
    void SkipByteOrderMark();
    std::string_view TakeLine(const char* end, const char* next);
    void KeepUnfinishedLine();
    TLineText ReadLongLine(std::size_t scanned);
    // Puts the bytes read past a long line into the buffer.
    void KeepRest(const char* from, const char* end);

    TFileDescriptor fFile;
    // End of the bytes read into the buffer; data beyond it is stale.
    std::size_t fDataEnd = 0;
    std::uint64_t fFilePos = 0;
    std::uint64_t fFileSize = 0;
    TFileStamp fStamp;
    bool fByteOrderMark = false;
    // The long line being read, released if reading it fails.
    TLineText fLongLine;
};
