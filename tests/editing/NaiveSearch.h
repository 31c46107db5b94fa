#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "BufferCoord.h"
#include "FindJob.h"
#include "LineStore.h"
#include "SearchMatch.h"
#include "SearchOptions.h"

// The simplest search that is plainly right, to hold the search core to: the
// whole document as one string, searched place by place for a plain pattern
// and by one PCRE2 call over the whole string for a regular expression, with
// no windows, no slices and no shortcuts. Slow, and only for tests.

// A document's text in one piece, as a search reads it: lines joined by '\n',
// the bytes of a single-byte document spelled in UTF-8. Knows the document
// place of every offset where a character begins.
class TJoinedText {
  public:
    explicit TJoinedText(const TLineStore& lines);

    const std::string& Text() const { return fText; }
    TBufferCoord PlaceOf(std::size_t offset) const { return fPlaces[offset]; }
    // The offset of a place; a byte past its line's end means that end.
    std::size_t OffsetOf(TBufferCoord place) const;
    // The document's own bytes from start to end, lines joined by '\n'.
    std::string BytesBetween(TBufferCoord start, TBufferCoord end) const;
    // The document's own bytes, lines joined by '\n'.
    const std::string& Bytes() const { return fBytes; }
    // Where a place lies in Bytes().
    std::size_t ByteOffsetOf(TBufferCoord place) const;

  private:
    std::vector<std::size_t> fLineSizes;
    std::string fText;
    std::string fBytes;
    // For each offset of the text, the place of the character it is in.
    std::vector<TBufferCoord> fPlaces;
    // Where each line begins in the text and in the bytes.
    std::vector<std::size_t> fTextStarts;
    std::vector<std::size_t> fByteStarts;
};

// A text the naive search cannot judge: a folded pattern or a word's edge
// holds a character its small tables do not know.
struct ENaiveUnsure : std::runtime_error {
    using runtime_error::runtime_error;
};

// One match in the joined text: for each group from 0, its start and end
// offsets, both npos for a group that took no part.
using TNaiveGroups = std::vector<std::pair<std::size_t, std::size_t>>;

// A pattern of the find bar, as the naive search reads it.
class TNaiveSearch {
  public:
    TNaiveSearch(std::string_view utf8Pattern, TSearchOptions options);
    ~TNaiveSearch();
    TNaiveSearch(const TNaiveSearch&) = delete;
    TNaiveSearch& operator=(const TNaiveSearch&) = delete;

    // Whether the pattern cannot be searched: PCRE2 refuses the regular
    // expression, or a pattern PCRE2 must read is not UTF-8.
    bool Refused() const { return fRefused; }

    // The first match that starts at or after from; empty when there is
    // none. Throws ENaiveUnsure, and for a regular expression that meets
    // PCRE2's limits as well.
    TNaiveGroups FindFrom(const std::string& text, std::size_t from) const;
    // Every match from the top, each starting where the one before ended.
    std::vector<TNaiveGroups> All(const std::string& text) const;

  private:
    TNaiveGroups FindLiteral(const std::string& text, std::size_t from) const;
    // Where the pattern ends when it lies at at, or npos.
    std::size_t LiteralEnd(const std::string& text, std::size_t at) const;

    class TRegex;

    std::string fPattern;
    TSearchOptions fOptions;
    // A folded plain pattern, character by character as its case class,
    // NotKnown for one the tables lack; empty when the pattern is not UTF-8.
    std::vector<char32_t> fFolded;
    static constexpr char32_t NotKnown = ~char32_t{0};
    bool fRefused = false;
    std::unique_ptr<TRegex> fRegex;
};

// The matches of a naive search in a document, as places.
std::vector<TSearchMatch> NaiveMatches(const TJoinedText& text, const TNaiveSearch& search);
TSearchMatch NaiveMatch(const TJoinedText& text, const TNaiveGroups& groups);

// Whether text is well-formed UTF-8, as every pattern the find bar gives is.
bool IsUtf8(std::string_view text);

// What Find next or previous from a place should find, given every match from
// the top. Next: the first match at or after the place, by a search from it;
// else, around the end, the first from the top when it starts before the
// place. Previous: the last match from the top that starts before the place;
// else, around the start, the last one of all.
struct TNaiveFind {
    std::optional<TSearchMatch> Found;
    bool Wrapped = false;
};
TNaiveFind NaiveFind(const TJoinedText& text, const TNaiveSearch& search,
                     const std::vector<TSearchMatch>& all, TBufferCoord from,
                     TSearchDirection direction);

// The tables the naive search reads characters by, written out for ASCII,
// Latin-1, Cyrillic, every character of the single-byte encodings and the
// few others that Unicode folds together with one of them. For every
// character they know, PCRE2's own case classes and letter, mark and digit
// properties agree with them.
bool IsKnownChar(char32_t c);
// The character that stands for c's whole case class.
char32_t FoldedChar(char32_t c);
// A letter, a mark or a digit.
bool IsWordChar(char32_t c);
