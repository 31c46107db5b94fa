#include "LetterPairs.h"

#include <array>
#include <cstdint>

#include "LetterPairTables.h"

namespace {

constexpr std::uint8_t SmallLetter = 1;
constexpr std::uint8_t CapitalLetter = 2;

constexpr std::array SingleByteEncodings = {
    TTextEncoding::Windows1251, TTextEncoding::Koi8R,       TTextEncoding::Cp866,
    TTextEncoding::Iso8859_5,   TTextEncoding::Windows1252,
};

const std::uint8_t* PairCosts(TTextEncoding encoding) {
    return encoding == TTextEncoding::Windows1252 ? WesternPairCosts : CyrillicPairCosts;
}

bool IsAsciiLetter(int letterClass) {
    return letterClass > GapClass && letterClass < LatinGapClass;
}

// The class of the byte at bytes[at], read by classes: a gap beside an ASCII
// letter is a class of its own.
int ClassAt(std::string_view bytes, std::size_t at, const std::uint8_t* classes) {
    const int letterClass = classes[static_cast<unsigned char>(bytes[at])];
    if (letterClass != GapClass) return letterClass;
    const bool afterLetter =
        at > 0 && IsAsciiLetter(classes[static_cast<unsigned char>(bytes[at - 1])]);
    const bool beforeLetter =
        at + 1 < bytes.size() && IsAsciiLetter(classes[static_cast<unsigned char>(bytes[at + 1])]);
    return afterLetter || beforeLetter ? LatinGapClass : GapClass;
}

// The sum of the costs of the pairs with a byte from 0x80, read in encoding.
std::uint64_t Cost(std::string_view bytes, TTextEncoding encoding) {
    const std::uint8_t* classes = ByteClasses[static_cast<int>(encoding) - 1];
    const std::uint8_t* cases = ByteCases[static_cast<int>(encoding) - 1];
    const std::uint8_t* costs = PairCosts(encoding);
    std::uint64_t sum = 0;
    for (std::size_t at = 1; at < bytes.size(); ++at) {
        const auto first = static_cast<unsigned char>(bytes[at - 1]);
        const auto second = static_cast<unsigned char>(bytes[at]);
        if (((first | second) & 0x80) == 0) continue;
        sum +=
            costs[ClassAt(bytes, at - 1, classes) * LetterClassCount + ClassAt(bytes, at, classes)];
        // Classes fold the case, which a wrong reading often gets wrong.
        if (cases[first] == SmallLetter && cases[second] == CapitalLetter)
            sum += SmallThenCapitalCost;
    }
    return sum;
}

}  // namespace

TTextEncoding LikeliestByLetterPairs(std::string_view bytes) {
    TTextEncoding best = SingleByteEncodings[0];
    std::uint64_t bestCost = Cost(bytes, best);
    for (const TTextEncoding encoding : SingleByteEncodings) {
        const std::uint64_t cost = Cost(bytes, encoding);
        if (cost < bestCost) {
            best = encoding;
            bestCost = cost;
        }
    }
    return best;
}
