#pragma once

// The first CR or LF byte in [from, to), or `to` when there is none. Loading
// spends most of its scan here, so it looks at sixteen bytes a step.
const char* FindLineEnd(const char* from, const char* to) noexcept;
