#include "LetterPairs.h"

#include <array>
#include <cstdint>

#include "LetterPairTables.h"

namespace {

constexpr std::uint8_t SmallLetter = 1;
constexpr std::uint8_t CapitalLetter = 2;

// Windows-1252 first: a tie means the bytes that tell the encodings apart
// are no letters, and text without Cyrillic letters is Western.
constexpr std::array SingleByteEncodings = {
    TTextEncoding::Windows1252, TTextEncoding::Windows1251, TTextEncoding::Koi8R,
    TTextEncoding::Cp866,       TTextEncoding::Iso8859_5,
};

bool IsAsciiLetter(int letterClass) {
    return letterClass > GapClass && letterClass < LatinGapClass;
}

// One encoding's reading of bytes, weighed pair by pair.
class TReading {
  public:
    explicit TReading(TTextEncoding encoding)
        : fClasses(ByteClasses[static_cast<int>(encoding) - 1]),
          fCases(ByteCases[static_cast<int>(encoding) - 1]),
          fCosts(encoding == TTextEncoding::Windows1252 ? WesternPairCosts : CyrillicPairCosts) {}

    // The cost of the pair that ends at bytes[at], at > 0.
    std::uint64_t PairCost(std::string_view bytes, std::size_t at) const {
        const auto first = static_cast<unsigned char>(bytes[at - 1]);
        const auto second = static_cast<unsigned char>(bytes[at]);
        std::uint64_t cost = fCosts[ClassAt(bytes, at - 1) * LetterClassCount + ClassAt(bytes, at)];
        // Classes fold the case, which a wrong reading often gets wrong.
        if (fCases[first] == SmallLetter && fCases[second] == CapitalLetter)
            cost += SmallThenCapitalCost;
        return cost;
    }

  private:
    // A gap beside an ASCII letter is a class of its own.
    int ClassAt(std::string_view bytes, std::size_t at) const {
        const int letterClass = fClasses[static_cast<unsigned char>(bytes[at])];
        if (letterClass != GapClass) return letterClass;
        const bool afterLetter =
            at > 0 && IsAsciiLetter(fClasses[static_cast<unsigned char>(bytes[at - 1])]);
        const bool beforeLetter =
            at + 1 < bytes.size() &&
            IsAsciiLetter(fClasses[static_cast<unsigned char>(bytes[at + 1])]);
        return afterLetter || beforeLetter ? LatinGapClass : GapClass;
    }

    const std::uint8_t* fClasses;
    const std::uint8_t* fCases;
    const std::uint8_t* fCosts;
};

// Whether the challenger reads bytes as likelier text than the holder. Only
// the pairs the two read differently count: a byte that is the same
// character in both, such as "«" in Windows-1251 and Windows-1252, tells
// nothing of which one it is, only of the language each table was taken from.
bool ReadsBetter(std::string_view bytes, TTextEncoding challenger, TTextEncoding holder) {
    std::array<bool, 256> differs{};
    for (int byte = 0x80; byte < 0x100; ++byte)
        differs[byte] = DecodeByte(challenger, static_cast<unsigned char>(byte)) !=
                        DecodeByte(holder, static_cast<unsigned char>(byte));
    const TReading challenging(challenger), holding(holder);
    std::uint64_t challengerCost = 0, holderCost = 0;
    for (std::size_t at = 1; at < bytes.size(); ++at) {
        if (!differs[static_cast<unsigned char>(bytes[at - 1])] &&
            !differs[static_cast<unsigned char>(bytes[at])])
            continue;
        challengerCost += challenging.PairCost(bytes, at);
        holderCost += holding.PairCost(bytes, at);
    }
    return challengerCost < holderCost;
}

// Russian, Ukrainian and Bulgarian have common words of one letter ("и",
// "в", "з"), but no text of theirs is made of those alone: a Cyrillic
// reading that puts no two of its letters side by side is Western text whose
// lone accented letters ("è", "à") it reads as such words.
bool PutsLettersSideBySide(std::string_view bytes, TTextEncoding encoding) {
    const std::uint8_t* cases = ByteCases[static_cast<int>(encoding) - 1];
    const auto isLetter = [cases](char byte) {
        const auto value = static_cast<unsigned char>(byte);
        return value >= 0x80 && cases[value] != 0;
    };
    for (std::size_t at = 1; at < bytes.size(); ++at)
        if (isLetter(bytes[at - 1]) && isLetter(bytes[at])) return true;
    return false;
}

}  // namespace

TTextEncoding LikeliestByLetterPairs(std::string_view bytes) {
    TTextEncoding best = SingleByteEncodings[0];
    for (const TTextEncoding encoding : SingleByteEncodings)
        if (encoding != best && PutsLettersSideBySide(bytes, encoding) &&
            ReadsBetter(bytes, encoding, best))
            best = encoding;
    return best;
}
