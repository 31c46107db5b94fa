#pragma once

#include <cstdint>

// Copies the first size bytes of the file from into the file to, both from
// their first byte, leaving their positions alone. The kernel copies, and
// shares the blocks where the file system can, so that a big file costs
// neither the caller's memory nor, often, the disk's time; between file
// systems that cannot, the bytes pass through a buffer. Returns whether all
// size bytes were copied.
bool CopyFileBytes(int from, int to, std::uint64_t size);
