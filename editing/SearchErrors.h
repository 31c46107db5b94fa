#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "Errors.h"
#include "Utf8.h"

// A pattern that cannot be searched for, with where in it the fault lies.
struct ESearchPattern : EError {
    ESearchPattern(const std::string& message, int position)
        : EError(message), Position(position) {}
    // The character of the pattern at fault, from 1.
    int Position;
};

// A regular expression whose matching on this text would run away: it met
// the limits set on every match, so the search stopped.
struct ESearchLimit : EError {
    using EError::EError;
};

// Where in a pattern an offset of bytes lies, counted in characters from 1
// as the user sees them.
inline int PositionInPattern(std::string_view pattern, std::size_t offset) {
    if (offset > pattern.size()) offset = pattern.size();
    int position = 1;
    for (std::size_t at = 0; at < offset; ++at)
        if (!Utf8::IsContinuation(static_cast<unsigned char>(pattern[at]))) ++position;
    return position;
}
