/*
 * Takes stamps by name or by open descriptor through one shared conversion, so that the two kinds
 * compare field by field.
 */
#include "FileStamp.h"

#include <sys/stat.h>

TFileStamp TFileStamp::Of(const struct stat& info) {
    // Filled by position: this order must follow the order of the struct's fields.
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::uint64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec),
            static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}

std::optional<TFileStamp> StampOnDisk(const std::string& fileName) {
    struct stat info {};
    if (::stat(fileName.c_str(), &info) != 0) return std::nullopt;
    return TFileStamp::Of(info);
}

std::optional<TFileStamp> StampOfOpen(int file) {
    struct stat info {};
    if (::fstat(file, &info) != 0) return std::nullopt;
    return TFileStamp::Of(info);
}
