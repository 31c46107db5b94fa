#pragma once

#include <sys/types.h>

#include <cstddef>

// The file system calls by which a save changes files, gathered in one table
// so that a test can make any of them fail, or stop the process, at the
// moment it chooses. Only tests ever change the table; the program calls the
// system's own functions through it.
struct TFileCalls {
    ssize_t (*Write)(int fd, const void* data, std::size_t count);
    int (*Ftruncate)(int fd, off_t length);
    int (*Fsync)(int fd);
    int (*Rename)(const char* from, const char* to);
};

extern TFileCalls FileCalls;
