#pragma once

#include <string>
#include <vector>

#include "DocumentState.h"

// A document state told through a pipe as one line: "state", the caret's
// line and byte, 1 for an empty store, then each line's bytes in hex after a
// colon, so that any byte of a line travels.
std::string StateMessage(const TDocumentState& state);
// The states the whole messages of told say, in order; other messages are
// skipped, and so is a message the kill cut short.
std::vector<TDocumentState> ToldStates(const std::string& told);
