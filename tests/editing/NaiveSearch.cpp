/*
 * Finds the matches of a find-bar pattern in a document joined into one UTF-8 string, and turns
 * their offsets back into line and byte places. TJoinedText builds that string beside a table
 * holding a place for each of its offsets. TNaiveSearch runs over the string, through PCRE2 for a
 * regular expression and character by character for a plain pattern. NaiveMatches and NaiveFind
 * join the two. The character tables decide case folding and word edges for plain patterns; where
 * they cannot answer for the pattern or an edge, the search throws ENaiveUnsure instead of
 * guessing.
 */
#include "NaiveSearch.h"

// Must come before the include. Width 8 makes PCRE2 count in bytes, so its offsets index a
// std::string directly.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <optional>

#include "TextEncoding.h"

namespace {

constexpr std::size_t None = std::string::npos;

struct TChar {
    char32_t Code;
    std::size_t Length;
};

// The character that begins at at, by the definition of UTF-8: a lead, its
// continuations, and a value neither overlong, nor a surrogate, nor past
// U+10FFFF. Nothing for a byte that begins none.
std::optional<TChar> CharAt(std::string_view text, std::size_t at) {
    // The caller keeps at below the size. Without the cast a byte such as 0xD0 could be negative
    // and pass for ASCII.
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return TChar{lead, 1};
    std::size_t length = 0;
    // The smallest code that needs this many bytes. C0 80 decodes to 0, below 0x80, and is refused
    // as overlong.
    char32_t least = 0;
    if (lead >= 0xC0 && lead < 0xE0) {
        length = 2;
        least = 0x80;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3;
        least = 0x800;
    } else if (lead >= 0xF0 && lead < 0xF8) {
        length = 4;
        least = 0x10000;
    } else {
        return std::nullopt;
    }
    if (at + length > text.size()) return std::nullopt;
    // The shift keeps only the lead's own bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // D0 BF gives 0x10, then 0x10 << 6 | 0x3F = 0x043F.
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if ((byte & 0xC0) != 0x80) return std::nullopt;
        code = code << 6 | (byte & 0x3F);
    }
    // Leads F5 to F7 pass the range test above and are turned away here, since their codes exceed
    // 0x10FFFF.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    return TChar{code, length};
}

// The character that ends right before at; nothing at the start or after a
// byte that ends none.
std::optional<TChar> CharBefore(std::string_view text, std::size_t at) {
    // The decoded length must equal the step back. In "ab", two bytes back from the end lies 'a',
    // which is one byte long and so does not end there.
    for (std::size_t length = 1; length <= 4 && length <= at; ++length)
        if (const auto c = CharAt(text, at - length); c && c->Length == length) return c;
    return std::nullopt;
}

// Whether a character next to a match makes it part of a longer word: none,
// or a byte that is no character, never does.
bool JoinsWord(const std::optional<TChar>& c) {
    if (!c) return false;
    // Asked first because IsWordChar answers false for a character outside the tables, which would
    // pass for a real word edge.
    if (!IsKnownChar(c->Code)) throw ENaiveUnsure("a word's edge the tables do not know");
    return IsWordChar(c->Code);
}

// A pasted line end of any style, as the '\n' between lines.
std::string WithLineFeeds(std::string_view pattern) {
    std::string out;
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        // The CR of a CR LF is dropped and the LF added on the next turn, so "a\r\r\nb" becomes
        // "a\n\nb".
        if (pattern[at] == '\r' && at + 1 < pattern.size() && pattern[at + 1] == '\n') continue;
        out += pattern[at] == '\r' ? '\n' : pattern[at];
    }
    return out;
}

bool InRange(char32_t c, char32_t low, char32_t high) { return c >= low && c <= high; }

// Letters beyond Latin-1 and Cyrillic: those the single-byte encodings hold,
// and those that Unicode folds together with a letter of the tables.
struct TOddLetter {
    char32_t Code;
    char32_t Folded;
};
// Each Folded value folds to itself, which lets FoldedChar finish in one step. Every entry also
// counts as a word character, so no sign may be added here.
constexpr TOddLetter OddLetters[] = {
    {0x0152, 0x0153}, {0x0153, 0x0153}, {0x0160, 0x0161}, {0x0161, 0x0161}, {0x0178, 0x00FF},
    {0x017D, 0x017E}, {0x017E, 0x017E}, {0x0191, 0x0192}, {0x0192, 0x0192}, {0x02C6, 0x02C6},
    {0x017F, 's'},    {0x212A, 'k'},    {0x212B, 0x00E5}, {0x1E9E, 0x00DF}, {0x039C, 0x00B5},
    {0x03BC, 0x00B5}, {0x1C80, 0x0432}, {0x1C81, 0x0434}, {0x1C82, 0x043E}, {0x1C83, 0x0441},
    {0x1C84, 0x0442}, {0x1C85, 0x0442}, {0x1C86, 0x044A},
};

const TOddLetter* OddLetter(char32_t c) {
    for (const TOddLetter& letter : OddLetters)
        if (letter.Code == c) return &letter;
    return nullptr;
}

// Blocks of signs the single-byte encodings draw on: punctuation, currency,
// arrows and mathematics, box drawing and shapes. No letter, mark or digit
// lies in them.
constexpr std::pair<char32_t, char32_t> SignBlocks[] = {
    {0x02D8, 0x02DD}, {0x2010, 0x206F}, {0x20A0, 0x20CF}, {0x2116, 0x2116},
    {0x2122, 0x2122}, {0x2190, 0x23FF}, {0x2500, 0x25FF},
};

}  // namespace

bool IsUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto c = CharAt(text, at);
        if (!c) return false;
        at += c->Length;
    }
    return true;
}

bool IsKnownChar(char32_t c) {
    if (c <= 0xFF || InRange(c, 0x0300, 0x0344) || InRange(c, 0x0400, 0x045F) ||
        InRange(c, 0x0490, 0x0491) || OddLetter(c))
        return true;
    return std::any_of(std::begin(SignBlocks), std::end(SignBlocks),
                       [c](const auto& block) { return InRange(c, block.first, block.second); });
}

// Returns c itself when no rule applies, so the result alone does not tell whether the tables know
// c.
char32_t FoldedChar(char32_t c) {
    if (c < 0x100)
        return InRange(c, 'A', 'Z') || (InRange(c, 0xC0, 0xDE) && c != 0xD7) ? c + 0x20 : c;
    if (InRange(c, 0x0400, 0x040F)) return c + 0x50;
    if (InRange(c, 0x0410, 0x042F)) return c + 0x20;
    if (InRange(c, 0x0430, 0x045F)) return c;
    if (c == 0x0490) return 0x0491;
    const TOddLetter* letter = OddLetter(c);
    return letter ? letter->Folded : c;
}

bool IsWordChar(char32_t c) {
    if (InRange(c, '0', '9') || InRange(c, 'A', 'Z') || InRange(c, 'a', 'z')) return true;
    // ª µ º, and the digits ² ³ ¹ ¼ ½ ¾.
    for (const char32_t sign : {0xAA, 0xB2, 0xB3, 0xB5, 0xB9, 0xBA, 0xBC, 0xBD, 0xBE})
        if (c == sign) return true;
    if (InRange(c, 0xC0, 0xFF)) return c != 0xD7 && c != 0xF7;
    return InRange(c, 0x0300, 0x0344) || InRange(c, 0x0400, 0x045F) || InRange(c, 0x0490, 0x0491) ||
           OddLetter(c);
}

// Keeps one entry in fPlaces for each byte of fText, plus one for its end. PlaceOf and OffsetOf
// rely on this.
TJoinedText::TJoinedText(const TLineStore& lines) {
    const TTextEncoding encoding = lines.Encoding();
    for (int line = 0; line < lines.Count(); ++line) {
        if (line > 0) {
            fPlaces.push_back({line - 1, static_cast<int>(fLineSizes.back())});
            fText += '\n';
            fBytes += '\n';
        }
        const std::string_view bytes = lines.GetLine(line);
        fTextStarts.push_back(fText.size());
        fByteStarts.push_back(fBytes.size());
        fLineSizes.push_back(bytes.size());
        fBytes += bytes;
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            // Decoding byte by byte ties every UTF-8 byte to its source byte. One that becomes two
            // bytes gets two entries with the same place.
            const std::string spelled = IsSingleByte(encoding)
                                            ? DecodeToUtf8(encoding, bytes.substr(at, 1))
                                            : std::string(1, bytes[at]);
            fText += spelled;
            fPlaces.insert(fPlaces.end(), spelled.size(), TBufferCoord{line, static_cast<int>(at)});
        }
    }
    // Gives a match that ends with the document a place for its end, and stops the walk in
    // OffsetOf on the last line.
    fPlaces.push_back(lines.Count() == 0
                          ? TBufferCoord{}
                          : TBufferCoord{lines.Count() - 1, static_cast<int>(fLineSizes.back())});
}

std::size_t TJoinedText::OffsetOf(TBufferCoord place) const {
    if (place.Line >= static_cast<int>(fLineSizes.size())) return fText.size();
    // Without this clamp a byte past the line's end would lead the walk below into the next line.
    place.Byte = std::min<int>(place.Byte, static_cast<int>(fLineSizes[place.Line]));
    std::size_t offset = fTextStarts[place.Line];
    while (fPlaces[offset] < place) ++offset;
    return offset;
}

std::size_t TJoinedText::ByteOffsetOf(TBufferCoord place) const {
    if (place.Line >= static_cast<int>(fLineSizes.size())) return fBytes.size();
    return fByteStarts[place.Line] + std::min<std::size_t>(place.Byte, fLineSizes[place.Line]);
}

std::string TJoinedText::BytesBetween(TBufferCoord start, TBufferCoord end) const {
    // The start must not lie after the end, as the unsigned length would wrap.
    const std::size_t from = ByteOffsetOf(start);
    return fBytes.substr(from, ByteOffsetOf(end) - from);
}

// Owns its three PCRE2 objects, hence no copying. Find overwrites the shared match data, so calls
// on one object must not run at the same time.
class TNaiveSearch::TRegex {
  public:
    TRegex(const std::string& source, uint32_t options) {
        int code = 0;
        PCRE2_SIZE offset = 0;
        fCode = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.data()), source.size(), options,
                              &code, &offset, nullptr);
        // The other pointers stay null, which the PCRE2 free functions accept. Find must not be
        // called on such an object.
        if (!fCode) return;
        // With its JIT, as the core: the JIT and the interpreter read some
        // invalid UTF-8 differently (a '^' before a stray byte), and the two
        // searches are to differ only in how they read the document.
        pcre2_jit_compile(fCode, PCRE2_JIT_COMPLETE);
        fData = pcre2_match_data_create_from_pattern(fCode, nullptr);
        fContext = pcre2_match_context_create(nullptr);
        pcre2_set_match_limit(fContext, 10'000'000);
    }
    ~TRegex() {
        pcre2_match_context_free(fContext);
        pcre2_match_data_free(fData);
        pcre2_code_free(fCode);
    }
    TRegex(const TRegex&) = delete;
    TRegex& operator=(const TRegex&) = delete;

    bool Compiled() const { return fCode != nullptr; }

    TNaiveGroups Find(const std::string& text, std::size_t from) const {
        // The whole text goes in with a start offset, not a slice, so that lookbehinds and '^' see
        // what precedes from. PCRE2_NOTEMPTY keeps All moving forward.
        const int result = pcre2_match(fCode, reinterpret_cast<PCRE2_SPTR>(text.data()),
                                       text.size(), from, PCRE2_NOTEMPTY, fData, fContext);
        if (result == PCRE2_ERROR_NOMATCH) return {};
        if (result <= 0) throw ENaiveUnsure("PCRE2 stopped: " + std::to_string(result));
        uint32_t groups = 0;
        pcre2_pattern_info(fCode, PCRE2_INFO_CAPTURECOUNT, &groups);
        const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(fData);
        TNaiveGroups found;
        // Goes by the pattern's group count because result stops at the last group that took part.
        // For (a)|(b) on "a", result is 2 but three pairs are returned, the last unset.
        for (uint32_t group = 0; group <= groups; ++group)
            found.emplace_back(vector[2 * group], vector[2 * group + 1]);
        return found;
    }

  private:
    pcre2_code* fCode = nullptr;
    pcre2_match_data* fData = nullptr;
    pcre2_match_context* fContext = nullptr;
};

TNaiveSearch::TNaiveSearch(std::string_view utf8Pattern, TSearchOptions options)
    : fPattern(WithLineFeeds(utf8Pattern)), fOptions(options) {
    if (!options.Regex && !options.MatchCase && IsUtf8(fPattern)) {
        for (std::size_t at = 0; at < fPattern.size();) {
            const TChar c = *CharAt(fPattern, at);
            // An unknown character is only marked here. LiteralEnd throws when it reaches the
            // mark, so a text that differs earlier still gets an answer.
            fFolded.push_back(IsKnownChar(c.Code) ? FoldedChar(c.Code) : NotKnown);
            at += c.Length;
        }
    }
    if (!options.Regex || fPattern.empty()) return;
    const uint32_t compileOptions = PCRE2_UTF | PCRE2_UCP | PCRE2_MULTILINE |
                                    PCRE2_MATCH_INVALID_UTF |
                                    (options.MatchCase ? 0 : PCRE2_CASELESS);
    // Compiled alone first: "a)(?:b" is refused here, though the whole-word wrapping below would
    // balance its brackets.
    fRefused = !TRegex(fPattern, compileOptions).Compiled();
    if (fRefused) return;
    const std::string source =
        options.WholeWords ? "(?<![\\p{L}\\p{M}\\p{N}])(?:" + fPattern + ")(?![\\p{L}\\p{M}\\p{N}])"
                           : fPattern;
    fRegex = std::make_unique<TRegex>(source, compileOptions);
}

TNaiveSearch::~TNaiveSearch() = default;

TNaiveGroups TNaiveSearch::FindFrom(const std::string& text, std::size_t from) const {
    // Must come first: a refused expression has no fRegex and would otherwise be searched for as
    // plain text.
    if (fPattern.empty() || fRefused) return {};
    return fRegex ? fRegex->Find(text, from) : FindLiteral(text, from);
}

std::vector<TNaiveGroups> TNaiveSearch::All(const std::string& text) const {
    std::vector<TNaiveGroups> all;
    for (std::size_t from = 0;;) {
        TNaiveGroups found = FindFrom(text, from);
        if (found.empty()) return all;
        from = found[0].second;
        all.push_back(std::move(found));
    }
}

TNaiveGroups TNaiveSearch::FindLiteral(const std::string& text, std::size_t from) const {
    // FindFrom has already returned for an empty pattern, so an empty fFolded can only mean
    // invalid UTF-8.
    if (!fOptions.MatchCase && fFolded.empty())
        throw ENaiveUnsure("a folded pattern that is not UTF-8");
    for (std::size_t at = from; at < text.size(); ++at) {
        const std::size_t end = LiteralEnd(text, at);
        if (end == None) continue;
        if (fOptions.WholeWords &&
            (JoinsWord(CharBefore(text, at)) ||
             JoinsWord(end < text.size() ? CharAt(text, end) : std::nullopt)))
            continue;
        return {{at, end}};
    }
    return {};
}

std::size_t TNaiveSearch::LiteralEnd(const std::string& text, std::size_t at) const {
    // Near the end of the text compare sees fewer bytes than the pattern has, and so reports a
    // difference.
    if (fOptions.MatchCase)
        return text.compare(at, fPattern.size(), fPattern) == 0 ? at + fPattern.size() : None;
    std::size_t end = at;
    for (const char32_t wanted : fFolded) {
        if (wanted == NotKnown) throw ENaiveUnsure("a folded letter the tables do not know");
        if (end >= text.size()) return None;
        const std::optional<TChar> got = CharAt(text, end);
        if (!got || FoldedChar(got->Code) != wanted) return None;
        // Advances by the text's length, not the pattern's: "k" also matches U+212A, which takes
        // three bytes.
        end += got->Length;
    }
    return end;
}

std::vector<TSearchMatch> NaiveMatches(const TJoinedText& text, const TNaiveSearch& search) {
    std::vector<TSearchMatch> matches;
    for (const TNaiveGroups& groups : search.All(text.Text()))
        matches.push_back(NaiveMatch(text, groups));
    return matches;
}

TSearchMatch NaiveMatch(const TJoinedText& text, const TNaiveGroups& groups) {
    return {text.PlaceOf(groups[0].first), text.PlaceOf(groups[0].second)};
}

TNaiveFind NaiveFind(const TJoinedText& text, const TNaiveSearch& search,
                     const std::vector<TSearchMatch>& all, TBufferCoord from,
                     TSearchDirection direction) {
    if (direction == TSearchDirection::Forward) {
        // Searches afresh instead of looking in all, whose matches never overlap. For "aa" in
        // "aaa", all holds only the match at 0, yet a search from byte 1 finds one there.
        const TNaiveGroups after = search.FindFrom(text.Text(), text.OffsetOf(from));
        if (!after.empty()) return {NaiveMatch(text, after)};
        if (!all.empty() && all.front().Start < from) return {all.front(), true};
        return {};
    }
    TNaiveFind found;
    for (const TSearchMatch& match : all)
        if (match.Start < from) found.Found = match;
    if (!found.Found && !all.empty()) found = {all.back(), true};
    return found;
}
