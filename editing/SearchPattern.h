#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "SearchOptions.h"
#include "TextEncoding.h"

// A pattern of the find bar made ready to match the text of one document.
//
// Text is matched as UTF-8 with '\n' between lines: a document in a
// single-byte encoding is read through Unicode, so a pattern means the same
// characters in every encoding. A plain pattern that keeps its case, holds
// no line break and is searched in a UTF-8 document is matched byte for byte
// on the lines where they lie; every other pattern goes to PCRE2, compiled
// once with its JIT. A pattern never matches empty text.
class TSearchPattern {
  public:
    // Throws ESearchPattern for a regular expression PCRE2 refuses, with the
    // character at fault, and for a pattern too long for it to compile (a
    // pasted text of some tens of thousands of characters). A pasted line
    // end of any style is a '\n'.
    TSearchPattern(std::string_view utf8Pattern, TSearchOptions options, TTextEncoding encoding);
    ~TSearchPattern();
    TSearchPattern(const TSearchPattern&) = delete;
    TSearchPattern& operator=(const TSearchPattern&) = delete;

    TSearchOptions Options() const { return fOptions; }
    TTextEncoding Encoding() const { return fEncoding; }
    // An empty pattern, which matches nothing.
    bool IsEmpty() const { return fEmpty; }

    // Whether the pattern is the bytes Literal() to be found within lines.
    bool IsLineLiteral() const { return !fRegex; }
    // Whether a match may hold a line break, or be told by what follows
    // one: a regular expression may, a plain pattern only when it holds one.
    bool MayCrossLines() const { return fMayCrossLines; }
    std::string_view Literal() const { return fLiteral; }

    // What Find found.
    struct TFound {
        enum TKind { None, Match, Partial } Kind = None;
        std::size_t Start = 0;
        std::size_t End = 0;
    };
    // The first match in subject that starts at or after from, for a
    // pattern that is not a line literal. With more, subject is cut short
    // of the text that follows: a match that runs into its end might go on
    // there, and comes back as Partial, from where it began. Throws
    // ESearchLimit when the matching meets its limits.
    TFound Find(std::string_view subject, std::size_t from, bool more) const;
    // The groups of the last match Find returned: for each group from 0, a
    // start and an end offset in its subject, both NoGroup for a group that
    // took no part.
    std::span<const std::size_t> Groups() const;
    int GroupCount() const { return fGroupCount; }
    // The most characters the pattern reads before where a match starts:
    // its longest lookbehind, and one for \b, \B or \A, which tell the
    // start of the text from a place after a character.
    int Lookbehind() const { return fLookbehind; }
    static constexpr std::size_t NoGroup = ~std::size_t{0};

  private:
    class TRegex;

    TSearchOptions fOptions;
    TTextEncoding fEncoding;
    bool fEmpty = false;
    bool fMayCrossLines = false;
    std::string fLiteral;
    std::unique_ptr<TRegex> fRegex;
    int fGroupCount = 0;
    int fLookbehind = 0;
};
