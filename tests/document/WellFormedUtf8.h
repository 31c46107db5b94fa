#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "EncodingDetector.h"

// Decodes each character and checks its code point, a different road from
// the byte ranges that the checks under test take.
inline bool IsWellFormedUtf8(std::string_view bytes) {
    static constexpr char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
    for (std::size_t at = 0; at < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        const int length = lead < 0x80    ? 1
                           : lead >= 0xF0 ? 4
                           : lead >= 0xE0 ? 3
                           : lead >= 0xC0 ? 2
                                          : 0;
        if (length == 0 || lead >= 0xF8 || at + length > bytes.size()) return false;
        char32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[at + k]);
            if ((next & 0xC0) != 0x80) return false;
            codePoint = codePoint << 6 | (next & 0x3F);
        }
        if (codePoint < Least[length] || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        at += length;
    }
    return true;
}

// The length of the broken sequence at bytes[at]: its lead and as many bytes
// after it as still begin a well-formed sequence, which continuation bytes
// could complete.
inline std::size_t BrokenLength(std::string_view bytes, std::size_t at) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const std::size_t announced = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    std::size_t length = 1;
    for (std::size_t k = 2; k < announced && at + k <= bytes.size(); ++k) {
        std::string completed(bytes.substr(at, k));
        completed.append(announced - k, '\x80');
        if (!IsWellFormedUtf8(completed)) break;
        length = k;
    }
    return length;
}

// Whether the detector takes bytes for UTF-8 by its rule for stray bytes,
// walked a character at a time with no block check, no windows and no
// pieces: a broken sequence is one stray, and the check gives up as the
// detector does. Characters counts those beyond ASCII.
inline bool ReadsAsUtf8(std::string_view bytes, std::uint64_t* characters = nullptr) {
    std::uint64_t found = 0, strays = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if (at + length <= bytes.size() && IsWellFormedUtf8(bytes.substr(at, length))) {
            found += length > 1 ? 1 : 0;
            at += length;
            continue;
        }
        at += BrokenLength(bytes, at);
        ++strays;
        if (strays > TEncodingDetector::StraysBeforeGivingUp &&
            strays * TEncodingDetector::CharactersPerStray > found)
            return false;
    }
    if (characters != nullptr) *characters = found;
    return strays * TEncodingDetector::CharactersPerStray <= found;
}
