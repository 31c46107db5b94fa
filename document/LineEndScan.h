#pragma once

// The first CR or LF byte in [from, to), or `to` when there is none. Loading
// spends most of its scan here, so it looks at 128 bytes a step where
// Block64::UseAvx2 allows, and at 16 elsewhere on x86-64.
const char* FindLineEnd(const char* from, const char* to) noexcept;
