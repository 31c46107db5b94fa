/*
 * Parses the go-to text by splitting it at the first colon and reading each side as a signed whole
 * number. Either side failing makes the whole text fail, so "12:" and "1:2:3" give nothing.
 */
#include "LinePlace.h"

#include <cctype>
#include <limits>

namespace {

// Below this bound another digit always fits: the largest value that can result is still under the
// maximum of long long.
constexpr long long Largest = std::numeric_limits<long long>::max() / 10;

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// A whole number with an optional sign; one too long to hold stays at its
// largest, which is past any line.
std::optional<long long> Number(std::string_view text) {
    text = Trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    long long value = 0;
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        // Further digits are dropped once the bound is reached, but the loop still checks them, so
        // a long number with a stray letter is refused.
        if (value < Largest) value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

}  // namespace

std::optional<TLinePlace> ParseLinePlace(std::string_view text) {
    const std::size_t colon = text.find(':');
    const std::optional<long long> line = Number(text.substr(0, colon));
    if (!line) return std::nullopt;
    // This must come before the column is read: npos + 1 wraps to 0, and the line number would be
    // read again as the column.
    if (colon == std::string_view::npos) return TLinePlace{*line, std::nullopt};
    const std::optional<long long> column = Number(text.substr(colon + 1));
    if (!column) return std::nullopt;
    return TLinePlace{*line, *column};
}
