#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct stat;

// One state of a file on disk, told from another without reading it: a write
// moves its size or modification time, a replacement brings another inode,
// and a file put there from another disk another device. Cheap enough to take
// on every save, and exact as far as the file system's clock: a rewrite that
// keeps the size within one tick of that clock goes unseen.
struct TFileStamp {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::uint64_t Size = 0;
    std::int64_t ModifiedSeconds = 0;
    std::int64_t ModifiedNanoseconds = 0;

    static TFileStamp Of(const struct stat& info);

    bool operator==(const TFileStamp&) const = default;
};

// The stamp of the file fileName leads to, a symbolic link followed as saving
// follows it; none when there is no file there to look at.
std::optional<TFileStamp> StampOnDisk(const std::string& fileName);
// The stamp of the open file: the one a descriptor holds, whatever its name
// leads to by now. None when it cannot be read.
std::optional<TFileStamp> StampOfOpen(int file);
