/*
 * Tells known tag names from unknown ones through a hash, the sum of letter values and digits,
 * that indexes a table of 244 slots. ClassifyTagName reads a name into hash, length and folded
 * values, from one 16-byte block where that holds the whole name and byte by byte otherwise, and
 * RunSlot compares them with the slot's keywords. Both readers must give the same result for the
 * same name. FillTagCharValues must have run first, or the byte reader sees no letters.
 */
#include "TagNames.h"

#include "LineBlocks.h"

namespace {

TTagCharValues FilledTagCharValues{};

// Every slot that holds keywords, ascending. "/PLAINTEXT" hashes to 243 too
// but is not there: slot 243 holds "/BLOCKQUOTE" alone.
constexpr TTagNameSlot KeywordSlots[] = {
    {1, "A"},
    {2, "B"},
    {8, "DD"},
    {9, "I", "H1"},
    {10, "H2"},
    {11, "H3"},
    {12, "H4"},
    {13, "H5"},
    {14, "H6"},
    {16, "DL", "P"},
    {17, "KBD", "Q"},
    {18, "BIG", "EM", "HEAD"},
    {19, "S"},
    {20, "BR"},
    {21, "DEL", "LI", "U"},
    {23, "ABBR"},
    {24, "DFN", "DT", "TD"},
    {25, "AREA"},
    {26, "HR"},
    {27, "BASE", "CODE", "OL"},
    {28, "TH"},
    {29, "EMBED", "IMG"},
    {30, "COL", "MAP"},
    {31, "DIR"},
    {32, "LABEL"},
    {33, "UL"},
    {35, "DIV"},
    {37, "CITE"},
    {38, "THEAD", "TR"},
    {39, "META", "PRE"},
    {40, "TABLE", "TT"},
    {41, "var"},
    {42, "INS", "SUB"},
    {43, "FRAME", "WBR"},
    {46, "BODY", "LINK"},
    {47, "LEGend"},
    {48, "BLINK"},
    {49, "NOBR", "PARAM", "SAMP"},
    {50, "SPAN"},
    {52, "FORM", "IFRAME"},
    {53, "HTML", "MENU", "XMP"},
    {55, "FONT", "object"},
    {56, "SUP"},
    {57, "SMALL"},
    {58, "NOEMBED"},
    {61, "LAYER"},
    {62, "SPACER"},
    {64, "SELECT"},
    {65, "CENTER"},
    {66, "TBODY", "TITLE"},
    {67, "KEYGEN"},
    {70, "ADDRESS", "APPLET", "ILAYER"},
    {76, "NEXTID", "TFOOT"},
    {78, "CAPTION"},
    {80, "FIELDSET", "INPUT", "MARQUEE"},
    {81, "STYLE"},
    {82, "BASEFONT", "BGSOUND", "STRIKE"},
    {83, "COMMENT"},
    {84, "ISINDEX"},
    {85, "SCRIPT"},
    {87, "SERVER", "FRAMESET"},
    {89, "ACRONYM", "OPTION"},
    {90, "LISTING", "NOLAYER"},
    {91, "NOFRAMES"},
    {92, "BUTTON"},
    {93, "STRONG"},
    {94, "TEXTAREA"},
    {105, "MULTICOL"},
    {107, "COLGROUP"},
    {114, "NOSCRIPT"},
    {121, "BLOCKQUOTE", "PLAINTEXT"},
    {123, "/A"},
    {124, "/B"},
    {130, "/DD"},
    {131, "/I", "/H1"},
    {132, "/H2"},
    {133, "/H3"},
    {134, "/H4"},
    {135, "/H5"},
    {136, "/H6"},
    {138, "/DL", "/P"},
    {139, "/KBD", "/Q"},
    {140, "/BIG", "/EM", "/HEAD"},
    {141, "/S"},
    {143, "/DEL", "/LI", "/U"},
    {145, "/ABBR"},
    {146, "/DFN", "/DT", "/TD"},
    {149, "/CODE", "/OL"},
    {150, "/TH"},
    {151, "/EMBED"},
    {152, "/MAP"},
    {153, "/DIR"},
    {154, "/LABEL"},
    {155, "/UL"},
    {157, "/DIV"},
    {159, "/CITE"},
    {160, "/THEAD", "/TR"},
    {161, "/PRE"},
    {162, "/TABLE", "/TT"},
    {163, "/var"},
    {164, "/INS", "/SUB"},
    {168, "/BODY"},
    {169, "/LEGend"},
    {170, "/BLINK"},
    {171, "/NOBR", "/SAMP"},
    {172, "/SPAN"},
    {174, "/FORM", "/IFRAME"},
    {175, "/HTML", "/MENU", "/XMP"},
    {177, "/FONT", "/object"},
    {178, "/SUP"},
    {179, "/SMALL"},
    {180, "/NOEMBED"},
    {183, "/LAYER"},
    {186, "/SELECT"},
    {187, "/CENTER"},
    {188, "/TBODY", "/TITLE"},
    {192, "/ADDRESS", "/APPLET", "/ILAYER"},
    {198, "/TFOOT"},
    {200, "/CAPTION"},
    {202, "/FIELDSET", "/MARQUEE"},
    {203, "/STYLE"},
    {204, "/STRIKE"},
    {205, "/COMMENT"},
    {207, "/SCRIPT"},
    {209, "/FRAMESET", "/SERVER"},
    {211, "/ACRONYM", "/OPTION", "!DOCTYPE"},
    {212, "/LISTING", "/NOLAYER"},
    {213, "/NOFRAMES"},
    {214, "/BUTTON"},
    {215, "/STRONG"},
    {216, "/TEXTAREA"},
    {227, "/MULTICOL"},
    {229, "/COLGROUP"},
    {236, "/NOSCRIPT"},
    {243, "/BLOCKQUOTE"},
};

// Fills the table where no keyword has the hash: its first place is empty, so RunSlot ends at
// once, and no table entry is null.
constexpr TTagNameSlot EmptySlot{0, {}};

// Must agree with both readers: "H1" gives 8 + 1 = 9 and shares a slot with "I", while "/H1" gives
// 122 + 8 + 1 = 131.
constexpr std::int64_t KeywordHash(std::string_view keyword) {
    std::int64_t sum = 0;
    for (char c : keyword)
        sum += c >= '0' && c <= '9' ? c - '0' : TagCharValue(static_cast<unsigned char>(c));
    return sum;
}

// A keyword filed under another number would never be found, so a wrong row stops the build. Empty
// places have no hash to check.
constexpr bool EveryKeywordHashesToItsSlot() {
    for (const TTagNameSlot& slot : KeywordSlots)
        for (std::string_view keyword : slot.Keywords)
            if (!keyword.empty() && KeywordHash(keyword) != slot.Hash) return false;
    return true;
}
static_assert(EveryKeywordHashesToItsSlot());
static_assert(std::size(KeywordSlots) == 135);

}  // namespace

const TTagCharValues& TagCharValues = FilledTagCharValues;

void FillTagCharValues() {
    for (int code = 0; code < 256; ++code)
        FilledTagCharValues[code] = TagCharValue(static_cast<unsigned char>(code));
}

TTagNames::TTagNames() { BuildTagNameSlots(); }

void TTagNames::BuildTagNameSlots() {
    TagNameSlots.fill(&EmptySlot);
    // Of two rows with the same hash only the later would be reachable, so keywords that share a
    // hash belong in one row.
    for (const TTagNameSlot& slot : KeywordSlots) TagNameSlots[slot.Hash] = &slot;
}

THTMLTokenKind TTagNames::ClassifyTagName(const char* position) {
    TNameReading name{};
#if defined(__SSE2__)
    // The page test comes first: ReadShortName reads 16 bytes however short the name is, and the
    // next page may not be readable.
    if (!BlockFitsInPage(position) || !ReadShortName(position, name)) ReadName(position, name);
#else
    ReadName(position, name);
#endif
    // Stored before either return: RunSlot compares with it, and NameLength must hold for
    // IdentifierToken too.
    fNameLength = name.Length;
    // "!!" sums to 246 and ends here; an empty name sums to 0 and reaches the empty slot, which
    // makes it UndefKeyToken.
    if (name.Hash >= TagNameSlotCount) return IdentifierToken;
    return RunSlot(*TagNameSlots[name.Hash], name.Folded);
}

void TTagNames::ReadName(const char* position, TNameReading& name) {
    // 64 bits: a line of 20 million "!" would overflow 32 and could wrap back
    // into the table.
    std::int64_t sum = 0;
    TNameValues values{};
    const auto* cursor = reinterpret_cast<const unsigned char*>(position);
    // Exactly the letters, "!" and "/" have a value other than 0. Beyond 16
    // bytes the values wrap over the first ones: a name that long equals no
    // keyword, and the lengths tell so before the values are compared.
    int length = 0;
    // The NUL is worth 0 and is no digit, so both loops end with the line. Letters after digits
    // are left out: "H1B" is read as "H1".
    while (const std::int32_t value = TagCharValues[*cursor]) {
        sum += value;
        values[length & 15] = static_cast<std::uint8_t>(value);
        ++length;
        ++cursor;
    }
    // Digits are worth 0 in the comparison: the hash tells them apart.
    while (*cursor >= '0' && *cursor <= '9') {
        sum += *cursor - '0';
        ++cursor;
    }
    name = {sum, static_cast<int>(reinterpret_cast<const char*>(cursor) - position),
            std::bit_cast<TFoldedName>(values)};
}

#if defined(__SSE2__)
bool TTagNames::ReadShortName(const char* position, TNameReading& name) {
    // The same values as TagCharValues, computed for 16 bytes at once: a
    // letter's value is its low five bits.
    const __m128i bytes = BlockFrom(position);
    // Setting bit 0x20 folds upper case to lower, and the subtraction wraps, so one unsigned
    // comparison finds the letters: "H" becomes 7, "[" 26 and "@" 255, against a limit of 25.
    const __m128i fromA =
        _mm_sub_epi8(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
    const __m128i letters = BytesAtMost(fromA, 'z' - 'a');
    const __m128i bangs = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('!'));
    const __m128i slashes = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('/'));
    const __m128i from0 = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    const __m128i digits = BytesAtMost(from0, 9);
    const auto firstOutside = [](__m128i set, int from) {
        // Bit 16 is set in any case, so a set that holds all 16 bytes answers 16, and the count of
        // trailing zeros never sees 0, for which it is undefined.
        const unsigned outside = ~static_cast<unsigned>(_mm_movemask_epi8(set)) | 0x10000u;
        return __builtin_ctz(outside >> from << from);
    };
    const int lettersEnd = firstOutside(_mm_or_si128(letters, _mm_or_si128(bangs, slashes)), 0);
    const int digitsEnd = firstOutside(digits, lettersEnd);
    // The name may go on past the block: the byte loop reads it.
    if (digitsEnd >= 16) return false;

    const __m128i places = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    // Bytes after the name must not count: in "a href" only the "a" may add to the hash, though
    // "href" is letters too.
    const __m128i inLetters = _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(lettersEnd)), places);
    const __m128i inDigits = _mm_andnot_si128(
        inLetters, _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(digitsEnd)), places));
    const __m128i letterValues = _mm_and_si128(letters, _mm_and_si128(bytes, _mm_set1_epi8(0x1F)));
    const __m128i values = _mm_and_si128(
        inLetters,
        _mm_or_si128(letterValues, _mm_or_si128(_mm_and_si128(bangs, _mm_set1_epi8(123)),
                                                _mm_and_si128(slashes, _mm_set1_epi8(122)))));
    const __m128i digitValues = _mm_and_si128(inDigits, from0);
    // A short name's values sum to at most 16 * 123, within each half's 16
    // bits.
    const __m128i halves = _mm_sad_epu8(_mm_add_epi8(values, digitValues), _mm_setzero_si128());
    // Each half holds the sum of eight bytes: "BLOCKQUOTE" gives 96 for its first eight letters
    // and 25 for "TE", together 121.
    name.Hash = _mm_cvtsi128_si32(halves) + _mm_extract_epi16(halves, 4);
    name.Length = digitsEnd;
    // Digits are left out, as FoldedName gives them 0 too.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(name.Folded.data()), values);
    return true;
}
#endif

THTMLTokenKind TTagNames::RunSlot(const TTagNameSlot& slot, const TFoldedName& folded) const {
    // The first empty place ends the loop, as keywords fill a slot from the front. No keyword has
    // more than one digit, so equal hash, letters and length settle the match: "H02" hashes to 10
    // like "H2" but is one longer.
    for (std::size_t i = 0; i < slot.Keywords.size() && !slot.Keywords[i].empty(); ++i)
        if (static_cast<int>(slot.Keywords[i].size()) == fNameLength && slot.Folded[i] == folded)
            return KeyToken;
    return UndefKeyToken;
}
