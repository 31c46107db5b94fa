#pragma once

// How many cells a code point takes on the character grid, by the Unicode
// tables in CharWidthTables.h; every code point that is neither zero-width
// nor wide takes one.

// Combining marks and invisible format characters: they join the cell of the
// character before them.
bool IsZeroWidth(char32_t code);
// East Asian wide and fullwidth characters: they take two cells.
bool IsWide(char32_t code);
