#pragma once

// Where a look for a line end stopped: at the first CR or LF byte, or at the
// end of the range when there is none.
struct TLineEndScan {
    const char* End;
    // Every byte before End is below 0x80: known for free from the same
    // look, so loading needs no second pass to tell an ASCII file.
    bool Ascii;
};

// Loading spends most of its scan here, so it looks at 128 bytes a step where
// the processor has AVX2, and at 16 elsewhere on x86-64.
TLineEndScan ScanToLineEnd(const char* from, const char* to) noexcept;

// The first CR or LF byte in [from, to), or `to` when there is none.
inline const char* FindLineEnd(const char* from, const char* to) noexcept {
    return ScanToLineEnd(from, to).End;
}
