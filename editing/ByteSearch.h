#pragma once

#include <cstddef>
#include <string_view>

// The first place at or after from where needle, not empty, lies within
// haystack, byte for byte; npos when there is none. Fast on the short
// haystacks lines are: it costs no call setup, only a pass over the bytes.
std::size_t FindBytes(std::string_view haystack, std::string_view needle, std::size_t from);
