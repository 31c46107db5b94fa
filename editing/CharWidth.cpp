/*
 * Looks a code point up in sorted range tables by binary search.
 */
#include "CharWidth.h"

#include "CharWidthTables.h"

bool IsZeroWidth(char32_t code) { return InRanges(ZeroWidthRanges, code); }

bool IsWide(char32_t code) { return InRanges(WideRanges, code); }
