#pragma once

#include <string>

#include "EditModel.h"

// The invariants every command must keep, checked on a whole document: each
// range slot holds what a scan from the top gives its line, and the caret,
// the anchor and every bookmark stand at a character's start on a line that
// exists. Returns what is broken, empty when nothing is.
std::string BrokenInvariant(const TEditModel& model);
