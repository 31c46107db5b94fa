#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "FileDescriptor.h"
#include "TextFiler.h"

// Reads a text file line by line through a buffer that a long line grows once
// to the size of the rest of the file. CR LF, LF and CR each end a line; LF CR
// is two line ends. Every other byte, NUL included, is text. A line end at the
// very end of the file adds no empty line.
class TTextFileReader : public TTextFiler {
  public:
    // Opens an existing regular file; anything else raises EFOpenError.
    explicit TTextFileReader(const std::string& fileName);

    bool AtEnd() const { return fBufferPos == fDataEnd && fFilePos >= fFileSize; }
    // The next line without its line end. The view stays valid until the
    // next call. Raises EReadError when the file delivers fewer bytes than
    // its size promised.
    std::string_view ReadNextLine();

    // The file's size as taken when it was opened.
    std::uint64_t FileSize() const { return fFileSize; }

  private:
    void RefillBuffer();
    std::string_view TakeLine(const char* end, std::size_t next);
    void KeepUnfinishedLine();
    void GrowToRestOfFile();

    TFileDescriptor fFile;
    // End of the bytes read into the buffer; data beyond it is stale.
    std::size_t fDataEnd = 0;
    std::uint64_t fFilePos = 0;
    std::uint64_t fFileSize = 0;
};
