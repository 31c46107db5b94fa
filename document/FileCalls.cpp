/*
 * Fills the table with the system's functions, matched to its fields by position.
 */
#include "FileCalls.h"

#include <stdio.h>
#include <unistd.h>

TFileCalls FileCalls{::write, ::ftruncate, ::fsync, ::rename};
