/*
 * Parses the replacement field once into pieces, so that each match costs only joining them. The
 * constructor gathers plain characters into a run and ends the run at each group reference; For
 * then goes through the pieces in order. Runs are encoded as they are stored, while group bytes
 * come from the walk as they are.
 */
#include "Replacement.h"

#include <cctype>

#include "SearchErrors.h"

namespace {

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The field's text as typed text goes in: every line end a '\n', other
// control characters but the tab gone.
std::string Cleaned(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte == '\r') {
            out += '\n';
            if (at + 1 < text.size() && text[at + 1] == '\n') ++at;
        } else if (byte >= 0x20 || byte == '\t' || byte == '\n') {
            out += text[at];
        }
    }
    return out;
}

}  // namespace

TReplacement::TReplacement(std::string_view utf8Text, bool regex, int groupCount,
                           TTextEncoding encoding) {
    const std::string text = Cleaned(utf8Text);
    std::string literal;
    const auto flush = [&] {
        if (!literal.empty()) fPieces.push_back({EncodeUtf8(encoding, literal)});
        literal.clear();
    };
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (!regex || text[at] != '$' || at + 1 == text.size()) {
            literal += text[at];
            continue;
        }
        if (text[at + 1] == '$') {
            literal += '$';
            ++at;
            continue;
        }
        const bool braced = text[at + 1] == '{';
        const std::size_t digits = at + (braced ? 2 : 1);
        std::size_t end = digits;
        while (end < text.size() && IsDigit(text[end])) ++end;
        // Not a reference after all, as in $x or ${1 without its brace: only the '$' is taken
        // here, and the rest follows as plain text.
        if (end == digits || (braced && (end == text.size() || text[end] != '}'))) {
            literal += '$';
            continue;
        }
        const std::string number = text.substr(digits, end - digits);
        // All the digits count, so $12 with three groups throws rather than meaning group 1 and a
        // 2. The length is tested first to keep stoi in range.
        if (number.size() > 4 || std::stoi(number) > groupCount)
            throw ESearchPattern("В выражении нет группы " + number, PositionInPattern(text, at));
        flush();
        fPieces.push_back({{}, std::stoi(number)});
        // Stops on the reference's last character, as the loop steps on: for $12 at 0, end is 3
        // and at becomes 2.
        at = braced ? end : end - 1;
    }
    flush();
}

std::string TReplacement::For(const TMatchWalk& walk) const {
    std::string bytes;
    for (const TPiece& piece : fPieces)
        bytes += piece.Group < 0 ? piece.Bytes : walk.GroupBytes(piece.Group);
    return bytes;
}
