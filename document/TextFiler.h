#pragma once

#include <cstddef>

// The byte buffer that the text file reader and writer move a file through.
class TTextFiler {
  public:
    static constexpr std::size_t InitialBufferSize = 16384;

    TTextFiler(const TTextFiler&) = delete;
    TTextFiler& operator=(const TTextFiler&) = delete;

    // Reader: a CR LF pair has been met. Writer: lines end with CR LF.
    bool CrLfSeen() const { return fCrLfSeen; }

  protected:
    TTextFiler();
    ~TTextFiler();

    // Keeps the first min(old, new) bytes.
    void ResizeBuffer(std::size_t newSize);

    char* fBuffer = nullptr;
    std::size_t fBufferPos = 0;
    std::size_t fBufferSize = 0;
    bool fCrLfSeen = false;
};
