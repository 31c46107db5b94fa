#include "Entities.h"

#include <cstdint>

constexpr std::array<std::string_view, EntityCount> EntityTable = {
    // 0 to 7, common entities
    "&amp;",
    "&lt;",
    "&gt;",
    "&quot;",
    "&trade;",
    "&nbsp;",
    "&copy;",
    "&reg;",
    // 8 to 38, capital letters of Latin-1 and the sharp s
    "&Agrave;",
    "&Aacute;",
    "&Acirc;",
    "&Atilde;",
    "&Auml;",
    "&Aring;",
    "&AElig;",
    "&Ccedil;",
    "&Egrave;",
    "&Eacute;",
    "&Ecirc;",
    "&Euml;",
    "&Igrave;",
    "&Iacute;",
    "&Icirc;",
    "&Iuml;",
    "&ETH;",
    "&Ntilde;",
    "&Ograve;",
    "&Oacute;",
    "&Ocirc;",
    "&Otilde;",
    "&Ouml;",
    "&Oslash;",
    "&Ugrave;",
    "&Uacute;",
    "&Ucirc;",
    "&Uuml;",
    "&Yacute;",
    "&THORN;",
    "&szlig;",
    // 39 to 69, small letters of Latin-1
    "&agrave;",
    "&aacute;",
    "&acirc;",
    "&atilde;",
    "&auml;",
    "&aring;",
    "&aelig;",
    "&ccedil;",
    "&egrave;",
    "&eacute;",
    "&ecirc;",
    "&euml;",
    "&igrave;",
    "&iacute;",
    "&icirc;",
    "&iuml;",
    "&eth;",
    "&ntilde;",
    "&ograve;",
    "&oacute;",
    "&ocirc;",
    "&otilde;",
    "&ouml;",
    "&oslash;",
    "&ugrave;",
    "&uacute;",
    "&ucirc;",
    "&uuml;",
    "&yacute;",
    "&thorn;",
    "&yuml;",
    // 70 to 99, signs
    "&iexcl;",
    "&cent;",
    "&pound;",
    "&curren;",
    "&yen;",
    "&brvbar;",
    "&sect;",
    "&uml;",
    "&ordf;",
    "&laquo;",
    "&shy;",
    "&macr;",
    "&deg;",
    "&plusmn;",
    "&sup2;",
    "&sup3;",
    "&acute;",
    "&micro;",
    "&middot;",
    "&cedil;",
    "&sup1;",
    "&ordm;",
    "&raquo;",
    "&frac14;",
    "&frac12;",
    "&frac34;",
    "&iquest;",
    "&times;",
    "&divide;",
    "&euro;",
    // 100 to 150, numeric forms and one name
    "&#9;",
    "&#127;",
    "&#128;",
    "&#129;",
    "&#130;",
    "&#131;",
    "&#132;",
    "&ldots;",
    "&#134;",
    "&#135;",
    "&#136;",
    "&#137;",
    "&#138;",
    "&#139;",
    "&#140;",
    "&#141;",
    "&#142;",
    "&#143;",
    "&#144;",
    "&#152;",
    "&#153;",
    "&#154;",
    "&#155;",
    "&#156;",
    "&#157;",
    "&#158;",
    "&#159;",
    "&#161;",
    "&#162;",
    "&#163;",
    "&#164;",
    "&#165;",
    "&#166;",
    "&#167;",
    "&#168;",
    "&#170;",
    "&#175;",
    "&#176;",
    "&#177;",
    "&#178;",
    "&#180;",
    "&#181;",
    "&#183;",
    "&#184;",
    "&#185;",
    "&#186;",
    "&#188;",
    "&#189;",
    "&#190;",
    "&#191;",
    "&#215;",
};

namespace {

constexpr bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Entries are ASCII, so flipping the case bit of a letter entry is the one fold
// needed; bytes from 128 up only ever match themselves.
constexpr bool SameEntityChar(char entryChar, char lineChar) {
    return entryChar == lineChar || (IsAsciiLetter(entryChar) && (lineChar ^ 0x20) == entryChar);
}

// No entry holds a NUL, so the line's terminator ends the comparison before
// it could read past the line.
bool StartsWithEntity(const char* position, std::string_view entry) {
    for (std::size_t i = 0; i < entry.size(); ++i)
        if (!SameEntityChar(entry[i], position[i])) return false;
    return true;
}

// For each byte that can follow the "&", the entries whose second character
// matches it, in table order: searching only these finds the same first match
// as a pass over the whole table, without 151 comparisons at every "&".
struct TEntityBuckets {
    std::array<std::uint16_t, 257> Starts{};
    std::array<std::uint8_t, 2 * EntityCount> Entries{};
};

constexpr TEntityBuckets BuildEntityBuckets(
    const std::array<std::string_view, EntityCount>& table) {
    TEntityBuckets buckets;
    std::uint16_t filled = 0;
    for (int byte = 0; byte < 256; ++byte) {
        buckets.Starts[byte] = filled;
        for (int index = 0; index < EntityCount; ++index)
            if (SameEntityChar(table[index][1], static_cast<char>(byte)))
                buckets.Entries[filled++] = static_cast<std::uint8_t>(index);
    }
    buckets.Starts[256] = filled;
    return buckets;
}

}  // namespace

int FindEntity(const char* position) {
    // Checking the "&" first also makes position[1] safe to read.
    if (*position != '&') return NoEntity;
    static constexpr TEntityBuckets Buckets = BuildEntityBuckets(EntityTable);
    const auto second = static_cast<unsigned char>(position[1]);
    for (int k = Buckets.Starts[second]; k < Buckets.Starts[second + 1]; ++k) {
        const int index = Buckets.Entries[k];
        if (StartsWithEntity(position, EntityTable[index])) return index;
    }
    return NoEntity;
}
