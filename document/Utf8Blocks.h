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
// Block64::UseAvx2 allows: text in any language loads at the speed of memory.
// The portable way passes only runs of ASCII.
TUtf8Blocks CheckUtf8Blocks(std::string_view bytes, std::size_t from) noexcept;

// Where a look for the end of a line stopped, and how much of what it passed
// the UTF-8 check vouches for.
struct TCheckedLineScan {
    // At the first CR or LF byte, or at the end of the range when there is none.
    const char* End;
    // The bytes from the start of the range to here are whole, well-formed
    // UTF-8 characters, for a range that starts on a character. Short of End
    // where the range ends inside a character, or where the bytes after its
    // last whole block are not all ASCII; at the start of the range when a
    // rule is broken.
    const char* Checked;
};

// The line end of a long line, found by the same pass over its bytes that
// checks their UTF-8, where Block64::UseAvx2 allows: loading then looks at
// each byte once. The portable way vouches for nothing.
TCheckedLineScan ScanLineCheckingUtf8(const char* from, const char* to) noexcept;
