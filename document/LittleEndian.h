#pragma once

#include <cstdint>
#include <string>

// Numbers as files of the program store them, least significant byte first,
// whatever the processor.
namespace LittleEndian {

inline void Put32(std::string& into, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) into += static_cast<char>((value >> shift) & 0xFF);
}

inline std::uint32_t Get32(const char* from) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(from[i]);
    return value;
}

inline void Put64(std::string& into, std::uint64_t value) {
    Put32(into, static_cast<std::uint32_t>(value));
    Put32(into, static_cast<std::uint32_t>(value >> 32));
}

inline std::uint64_t Get64(const char* from) {
    return std::uint64_t{Get32(from + 4)} << 32 | Get32(from);
}

}  // namespace LittleEndian
