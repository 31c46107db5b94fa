#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "MatchWalk.h"
#include "TextEncoding.h"

// The text that takes a match's place, as the find bar's replacement field
// gives it: in the document's encoding, where a character the encoding
// cannot hold becomes a numeric character reference as typed text does,
// with every line end a line break and other control characters but the tab
// dropped. For a regular expression, $1 or ${1} stands for the bytes a group
// matched, $0 for the whole match, and $$ for a dollar sign.
class TReplacement {
  public:
    // Throws ESearchPattern for a group the pattern does not have.
    TReplacement(std::string_view utf8Text, bool regex, int groupCount, TTextEncoding encoding);

    // The bytes for the match the walk found last.
    std::string For(const TMatchWalk& walk) const;

  private:
    // A run of bytes, or, when Group is 0 or more, that group's bytes.
    struct TPiece {
        std::string Bytes;
        int Group = -1;
    };
    std::vector<TPiece> fPieces;
};
