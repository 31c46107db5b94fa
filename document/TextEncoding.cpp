/*
 * Converts text between UTF-8 and five single-byte encodings, with UTF-8 as the middle step:
 * Recode decodes to UTF-8 and encodes from there. Decoding indexes a table of the characters of
 * bytes 0x80 to 0xFF, and encoding searches a sorted inverse derived from that same table; bytes
 * below 0x80 bypass the tables both ways. Charset labels are resolved separately, by a linear
 * search after trimming and lowercasing. The inverse tables are the only state kept between calls,
 * built on first use and constant afterwards.
 */
#include "TextEncoding.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "EncodingTables.h"
#include "Utf8.h"

namespace {

struct TLabel {
    // Must be lower case and without surrounding blanks, since EncodingOfLabel compares it exactly
    // with a label already normalized that way.
    std::string_view Label;
    TTextEncoding Encoding;
};

// The labels browsers accept for the encodings this editor knows. As in a
// browser, ASCII and Latin-1 labels mean Windows-1252, and a page that calls
// itself UTF-16 is read as UTF-8: its bytes could not be ASCII markup otherwise.
constexpr TLabel Labels[] = {
    {"utf-8", TTextEncoding::Utf8},
    {"utf8", TTextEncoding::Utf8},
    {"unicode-1-1-utf-8", TTextEncoding::Utf8},
    {"unicode11utf8", TTextEncoding::Utf8},
    {"unicode20utf8", TTextEncoding::Utf8},
    {"x-unicode20utf8", TTextEncoding::Utf8},
    {"utf-16", TTextEncoding::Utf8},
    {"utf-16le", TTextEncoding::Utf8},
    {"utf-16be", TTextEncoding::Utf8},
    {"windows-1251", TTextEncoding::Windows1251},
    {"cp1251", TTextEncoding::Windows1251},
    {"x-cp1251", TTextEncoding::Windows1251},
    {"koi8-r", TTextEncoding::Koi8R},
    {"koi8_r", TTextEncoding::Koi8R},
    {"koi8", TTextEncoding::Koi8R},
    {"koi", TTextEncoding::Koi8R},
    {"cskoi8r", TTextEncoding::Koi8R},
    {"ibm866", TTextEncoding::Cp866},
    {"cp866", TTextEncoding::Cp866},
    {"866", TTextEncoding::Cp866},
    {"csibm866", TTextEncoding::Cp866},
    {"iso-8859-5", TTextEncoding::Iso8859_5},
    {"iso8859-5", TTextEncoding::Iso8859_5},
    {"iso88595", TTextEncoding::Iso8859_5},
    {"iso_8859-5", TTextEncoding::Iso8859_5},
    {"iso_8859-5:1988", TTextEncoding::Iso8859_5},
    {"iso-ir-144", TTextEncoding::Iso8859_5},
    {"cyrillic", TTextEncoding::Iso8859_5},
    {"csisolatincyrillic", TTextEncoding::Iso8859_5},
    {"windows-1252", TTextEncoding::Windows1252},
    {"cp1252", TTextEncoding::Windows1252},
    {"x-cp1252", TTextEncoding::Windows1252},
    {"iso-8859-1", TTextEncoding::Windows1252},
    {"iso8859-1", TTextEncoding::Windows1252},
    {"iso88591", TTextEncoding::Windows1252},
    {"iso_8859-1", TTextEncoding::Windows1252},
    {"iso_8859-1:1987", TTextEncoding::Windows1252},
    {"iso-ir-100", TTextEncoding::Windows1252},
    {"latin1", TTextEncoding::Windows1252},
    {"l1", TTextEncoding::Windows1252},
    {"csisolatin1", TTextEncoding::Windows1252},
    {"cp819", TTextEncoding::Windows1252},
    {"ibm819", TTextEncoding::Windows1252},
    {"us-ascii", TTextEncoding::Windows1252},
    {"ascii", TTextEncoding::Windows1252},
    {"ansi_x3.4-1968", TTextEncoding::Windows1252},
};

// Entry i is the character of byte 0x80 + i, or 0 where there is none. UTF-8 has no table and
// gives null, so callers test IsSingleByte before they index the result.
const char16_t* HighTable(TTextEncoding encoding) {
    switch (encoding) {
        case TTextEncoding::Windows1251:
            return Windows1251High;
        case TTextEncoding::Koi8R:
            return Koi8RHigh;
        case TTextEncoding::Cp866:
            return Cp866High;
        case TTextEncoding::Iso8859_5:
            return Iso8859_5High;
        case TTextEncoding::Windows1252:
            return Windows1252High;
        case TTextEncoding::Utf8:
            break;
    }
    return nullptr;
}

// The byte of each character of a single-byte encoding, built once from its
// table: every character of these encodings lies below U+10000.
class TReverseTable {
  public:
    explicit TReverseTable(TTextEncoding encoding) {
        const char16_t* high = HighTable(encoding);
        for (int i = 0; i < 128; ++i)
            if (high[i] != 0) fEntries[i] = {high[i], static_cast<unsigned char>(0x80 + i)};
        // Pairs sort by character first, the order the binary search in ByteOf depends on.
        std::sort(fEntries.begin(), fEntries.end());
    }

    // The byte that stands for code, if any.
    std::optional<unsigned char> ByteOf(char32_t code) const {
        // Answering ASCII here also keeps code 0 from matching an unused entry.
        if (code < 0x80) return static_cast<unsigned char>(code);
        // Must come before the narrowing below: U+10416 would be cut to 0x0416 and could be taken
        // for a different character.
        if (code > 0xFFFF) return std::nullopt;
        // Byte 0 is the smallest second member, so the search cannot land beyond an entry for this
        // character, whatever its byte.
        const std::pair<char16_t, unsigned char> key{static_cast<char16_t>(code), 0};
        const auto found = std::lower_bound(fEntries.begin(), fEntries.end(), key);
        // The search stops at the next larger character when code is absent, so the match has to
        // be confirmed.
        if (found == fEntries.end() || found->first != code) return std::nullopt;
        return found->second;
    }

  private:
    // Unused entries are {0, 0}, which sort first and match no code from 0x80.
    std::array<std::pair<char16_t, unsigned char>, 128> fEntries{};
};

// All five tables are built together on the first call, and the language makes that initialization
// happen once even when threads race to it.
const TReverseTable& ReverseTable(TTextEncoding encoding) {
    static const TReverseTable Tables[] = {
        TReverseTable(TTextEncoding::Windows1251), TReverseTable(TTextEncoding::Koi8R),
        TReverseTable(TTextEncoding::Cp866),       TReverseTable(TTextEncoding::Iso8859_5),
        TReverseTable(TTextEncoding::Windows1252),
    };
    // The rows above follow the order of the enumerators, with UTF-8, value 0, left out: Koi8R is
    // 2 and takes row 1. A new encoding needs its row in the same position, and UTF-8 must not be
    // passed in.
    return Tables[static_cast<int>(encoding) - 1];
}

constexpr char32_t Replacement = 0xFFFD;

// The code point of the UTF-8 sequence at text[at] and its length; a byte no
// well-formed sequence starts with is U+FFFD of length 1.
std::pair<char32_t, int> NextCodePoint(std::string_view text, std::size_t at) {
    const Utf8::TDecoded decoded = Utf8::Decode(text, at);
    // Length 1 instead of 0 keeps the loop in EncodeUtf8 moving, and decoding resumes at the very
    // next byte.
    if (decoded.Length == 0) return {Replacement, 1};
    return {decoded.CodePoint, decoded.Length};
}

void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        // The lead byte takes the bits above the low six: U+0416 gives 0xC0 | 0x10 = 0xD0, then
        // 0x80 | 0x16 = 0x96.
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        // Here the bits split 4, 6 and 6: U+20AC becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string Trimmed(std::string_view label) {
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
    };
    while (!label.empty() && blank(label.front())) label.remove_prefix(1);
    while (!label.empty() && blank(label.back())) label.remove_suffix(1);
    std::string lower(label);
    // The cast to unsigned char matters because tolower is undefined for negative values other
    // than EOF, which a signed char from 0x80 on would give.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

}  // namespace

std::string_view EncodingName(TTextEncoding encoding) {
    switch (encoding) {
        case TTextEncoding::Utf8:
            return "UTF-8";
        case TTextEncoding::Windows1251:
            return "windows-1251";
        case TTextEncoding::Koi8R:
            return "KOI8-R";
        case TTextEncoding::Cp866:
            return "CP866";
        case TTextEncoding::Iso8859_5:
            return "ISO-8859-5";
        case TTextEncoding::Windows1252:
            return "windows-1252";
    }
    return "UTF-8";
}

std::optional<TTextEncoding> EncodingOfLabel(std::string_view label) {
    const std::string wanted = Trimmed(label);
    // A label of blanks alone has become empty by now and matches no entry.
    for (const TLabel& each : Labels)
        if (each.Label == wanted) return each.Encoding;
    return std::nullopt;
}

std::optional<char32_t> DecodeByte(TTextEncoding encoding, unsigned char byte) {
    // For UTF-8 the byte's own value comes back even from 0x80 on, and the null table is never
    // indexed.
    if (byte < 0x80 || !IsSingleByte(encoding)) return byte;
    // The tables mark a byte without a character by 0, which no byte from
    // 0x80 on stands for.
    const char16_t code = HighTable(encoding)[byte - 0x80];
    if (code == 0) return std::nullopt;
    return code;
}

std::string EncodeUtf8(TTextEncoding encoding, std::string_view utf8) {
    if (!IsSingleByte(encoding)) return std::string(utf8);
    const TReverseTable& table = ReverseTable(encoding);
    std::string out;
    // Only a first guess: a two-byte letter may shrink to one byte, while a three-byte euro sign
    // that the encoding lacks grows to the seven bytes of "&#8364;".
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const auto [code, length] = NextCodePoint(utf8, at);
        at += length;
        // A malformed byte takes this path as well: it arrives as U+FFFD and, where the table
        // lacks that character, is written as "&#65533;".
        if (const std::optional<unsigned char> byte = table.ByteOf(code))
            out += static_cast<char>(*byte);
        else
            out += "&#" + std::to_string(static_cast<unsigned long>(code)) + ";";
    }
    return out;
}

std::string DecodeToUtf8(TTextEncoding encoding, std::string_view bytes) {
    if (!IsSingleByte(encoding)) return std::string(bytes);
    std::string out;
    // A lower bound, as each input byte yields at least one output byte and those from 0x80 on
    // usually yield two or three.
    out.reserve(bytes.size());
    for (const char byte : bytes) {
        AppendUtf8(out,
                   DecodeByte(encoding, static_cast<unsigned char>(byte)).value_or(Replacement));
    }
    return out;
}

std::string Recode(std::string_view bytes, TTextEncoding from, TTextEncoding to) {
    // More than a shortcut: by way of UTF-8, a byte without a character, such as 0x98 in
    // Windows-1251, would come back as "&#65533;" instead of itself.
    if (from == to) return std::string(bytes);
    // When either side is UTF-8, its step merely copies the text, so one path serves every pair.
    return EncodeUtf8(to, DecodeToUtf8(from, bytes));
}
