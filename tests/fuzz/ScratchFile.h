#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

// Files a fuzzer writes to load them as the program opens a file, one path
// per process and purpose, so that fuzzers running side by side never share
// one.

// In memory where the system offers it: a save syncs its file to disk.
inline std::string ScratchPath(const char* what) {
    const std::filesystem::path folder = std::filesystem::is_directory("/dev/shm")
                                             ? std::filesystem::path("/dev/shm")
                                             : std::filesystem::temp_directory_path();
    return folder / ("velmora-fuzz-" + std::to_string(::getpid()) + "-" + what);
}

inline void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
