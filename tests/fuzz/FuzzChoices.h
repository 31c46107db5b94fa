#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

// The input read as the choices of a session, each taken as needed; an
// exhausted input reads as zeros.
class TChoices {
  public:
    TChoices(const std::uint8_t* data, std::size_t size) : fData(data), fSize(size) {}

    bool Done() const { return fPos >= fSize; }
    std::uint8_t Byte() { return fPos < fSize ? fData[fPos++] : 0; }
    // A number from 0 to below count.
    int Below(int count) {
        const int value = Byte() | (Byte() << 8);
        return count > 0 ? value % count : 0;
    }
    std::string Bytes(int most) {
        const std::size_t length = std::min<std::size_t>(Below(most + 1), fSize - fPos);
        std::string bytes(reinterpret_cast<const char*>(fData + fPos), length);
        fPos += length;
        return bytes;
    }

  private:
    const std::uint8_t* fData;
    std::size_t fSize;
    std::size_t fPos = 0;
};
