#pragma once

#include <optional>

#include "BufferCoord.h"
#include "LineChange.h"

class TLineStore;

// A bracket and the bracket that matches it.
struct TBracketPair {
    TBufferCoord Bracket;
    TBufferCoord Match;

    bool operator==(const TBracketPair&) const = default;
};

// Where a pair shown before a change now lies: its brackets move with their
// lines, a removed line's to the line that took its place, so that the rows
// showing it are still the ones repainted when the pair is looked for again.
std::optional<TBracketPair> PairAfter(const std::optional<TBracketPair>& pair,
                                      const TLineChange& change);

// The bracket beside place and its match. The byte at place is tried first,
// then the byte before it, and the first bracket with a match wins. The pairs are () [] {} <>; the
// search counts nesting of the bracket's own pair only, across lines, and reads bytes alone, never
// the highlighter, so brackets in comments and values match like any others. Nothing when neither
// byte is a bracket with a match.
std::optional<TBracketPair> BracketPairAt(const TLineStore& lines, TBufferCoord place);
