#pragma once

#include <cstddef>
#include <string_view>

// How far the bytes from a sequence boundary on are valid UTF-8, checked a
// block of 64 at a time: End is where the check stopped, at a sequence
// boundary no further than the last whole block, so that a byte-by-byte
// check takes over there, and Valid is false when a block broke the rules.
struct TUtf8Blocks {
    std::size_t End;
    bool Valid;
};

// A multi-byte character costs the check nothing more than ASCII does, where
// the processor has AVX2: text in any language loads at the speed of memory.
// Elsewhere only runs of ASCII are passed.
TUtf8Blocks CheckUtf8Blocks(std::string_view bytes, std::size_t from) noexcept;
