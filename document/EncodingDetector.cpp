#include "EncodingDetector.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cctype>
#include <vector>

#include "LetterPairs.h"
#include "Utf8Blocks.h"

namespace {

// Past a stray byte, windows of this size are checked in whole blocks where
// they can be, so a stray sends only its own window through the byte-by-byte
// check.
constexpr std::size_t CheckWindow = 1024;

// The bytes that lead a sequence of two to four bytes, 11xxxxxx: in valid
// UTF-8, one for each character beyond ASCII.
std::uint64_t LeadBytes(std::string_view bytes) {
    std::uint64_t count = 0;
    std::size_t at = 0;
#if defined(__SSE2__)
    // A byte ANDed with itself doubled keeps its top bit where its second bit
    // is set too; that bit, moved down to 1, is summed eight bytes at a time.
    const __m128i ones = _mm_set1_epi8(1);
    __m128i sums = _mm_setzero_si128();
    for (; bytes.size() - at >= 16; at += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at));
        const __m128i leads = _mm_and_si128(block, _mm_add_epi8(block, block));
        const __m128i bits = _mm_and_si128(_mm_srli_epi16(leads, 7), ones);
        sums = _mm_add_epi64(sums, _mm_sad_epu8(bits, _mm_setzero_si128()));
    }
    count = static_cast<std::uint64_t>(_mm_cvtsi128_si64(sums)) +
            static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
#endif
    for (; at < bytes.size(); ++at)
        if ((static_cast<unsigned char>(bytes[at]) & 0xC0) == 0xC0) ++count;
    return count;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool StartsWithFolded(std::string_view text, std::size_t at, std::string_view lowerPrefix) {
    if (at + lowerPrefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < lowerPrefix.size(); ++i)
        if (Lower(text[at + i]) != lowerPrefix[i]) return false;
    return true;
}

// A browser's prescan of the first bytes of a page for the <meta> that names
// its encoding, attribute by attribute.
class TPrescan {
  public:
    explicit TPrescan(std::string_view head) : fText(head) {}

    std::optional<TTextEncoding> Run() {
        while (fAt < fText.size()) {
            if (StartsWithFolded(fText, fAt, "<!--")) {
                const std::size_t end = fText.find("-->", fAt + 2);
                if (end == fText.npos) return std::nullopt;
                fAt = end + 3;
                continue;
            }
            if (StartsWithFolded(fText, fAt, "<meta") && fAt + 5 < fText.size() &&
                (IsBlank(fText[fAt + 5]) || fText[fAt + 5] == '/')) {
                fAt += 6;
                if (const std::optional<TTextEncoding> found = MetaEncoding()) return found;
            } else if (StartsTag()) {
                while (fAt < fText.size() && !IsBlank(fText[fAt]) && fText[fAt] != '>') ++fAt;
                while (Attribute()) {
                }
            } else if (StartsWithFolded(fText, fAt, "<!") || StartsWithFolded(fText, fAt, "</") ||
                       StartsWithFolded(fText, fAt, "<?")) {
                const std::size_t end = fText.find('>', fAt);
                if (end == fText.npos) return std::nullopt;
                fAt = end;
            }
            ++fAt;
        }
        return std::nullopt;
    }

  private:
    struct TAttribute {
        std::string Name;
        std::string Value;
    };

    bool StartsTag() const {
        std::size_t letter = fAt + 1;
        if (letter < fText.size() && fText[letter] == '/') ++letter;
        return fText[fAt] == '<' && letter < fText.size() &&
               std::isalpha(static_cast<unsigned char>(fText[letter]));
    }

    // The attributes of one <meta>; its encoding when they name one in a way
    // a browser accepts.
    std::optional<TTextEncoding> MetaEncoding() {
        std::vector<std::string> seen;
        bool gotPragma = false;
        std::optional<bool> needPragma;
        std::optional<TTextEncoding> charset;
        bool charsetNamed = false;
        while (const std::optional<TAttribute> attribute = Attribute()) {
            if (std::find(seen.begin(), seen.end(), attribute->Name) != seen.end()) continue;
            seen.push_back(attribute->Name);
            if (attribute->Name == "http-equiv" && attribute->Value == "content-type") {
                gotPragma = true;
            } else if (attribute->Name == "content" && !charsetNamed) {
                if (const std::optional<std::string> label = CharsetInContent(attribute->Value)) {
                    charset = EncodingOfLabel(*label);
                    charsetNamed = true;
                    needPragma = true;
                }
            } else if (attribute->Name == "charset") {
                charset = EncodingOfLabel(attribute->Value);
                charsetNamed = true;
                needPragma = false;
            }
        }
        if (!needPragma || (*needPragma && !gotPragma)) return std::nullopt;
        return charset;
    }

    // The next attribute of the tag at fAt, or nothing at its end ('>'
    // stays for the caller to pass) or at the end of the bytes.
    std::optional<TAttribute> Attribute() {
        while (fAt < fText.size() && (IsBlank(fText[fAt]) || fText[fAt] == '/')) ++fAt;
        if (fAt >= fText.size() || fText[fAt] == '>') return std::nullopt;
        TAttribute attribute;
        for (;; ++fAt) {
            if (fAt >= fText.size()) return std::nullopt;
            const char c = fText[fAt];
            if (c == '=' && !attribute.Name.empty()) break;
            if (IsBlank(c)) {
                while (fAt < fText.size() && IsBlank(fText[fAt])) ++fAt;
                if (fAt >= fText.size()) return std::nullopt;
                if (fText[fAt] != '=') return attribute;
                break;
            }
            if (c == '/' || c == '>') return attribute;
            attribute.Name += Lower(c);
        }
        ++fAt;  // past '='
        while (fAt < fText.size() && IsBlank(fText[fAt])) ++fAt;
        if (fAt >= fText.size()) return std::nullopt;
        const char first = fText[fAt];
        if (first == '"' || first == '\'') {
            const std::size_t end = fText.find(first, fAt + 1);
            if (end == fText.npos) return std::nullopt;
            for (std::size_t i = fAt + 1; i < end; ++i) attribute.Value += Lower(fText[i]);
            fAt = end + 1;
            return attribute;
        }
        if (first == '>') return attribute;
        for (; fAt < fText.size() && !IsBlank(fText[fAt]) && fText[fAt] != '>'; ++fAt)
            attribute.Value += Lower(fText[fAt]);
        if (fAt >= fText.size()) return std::nullopt;
        return attribute;
    }

    // The label after "charset=" in a content attribute's value.
    static std::optional<std::string> CharsetInContent(std::string_view content) {
        for (std::size_t at = content.find("charset"); at != content.npos;
             at = content.find("charset", at)) {
            at += 7;
            while (at < content.size() && IsBlank(content[at])) ++at;
            if (at >= content.size() || content[at] != '=') continue;
            ++at;
            while (at < content.size() && IsBlank(content[at])) ++at;
            if (at >= content.size()) return std::nullopt;
            const char first = content[at];
            if (first == '"' || first == '\'') {
                const std::size_t end = content.find(first, at + 1);
                if (end == content.npos) return std::nullopt;
                return std::string(content.substr(at + 1, end - at - 1));
            }
            std::size_t end = at;
            while (end < content.size() && !IsBlank(content[end]) && content[end] != ';') ++end;
            return std::string(content.substr(at, end - at));
        }
        return std::nullopt;
    }

    std::string_view fText;
    std::size_t fAt = 0;
};

}  // namespace

TEncodingDetector::TEncodingDetector() = default;
TEncodingDetector::~TEncodingDetector() = default;

void TEncodingDetector::Feed(std::string_view bytes) {
    if (fMayBeUtf8) CheckUtf8(bytes);
    Keep(bytes);
}

void TEncodingDetector::FeedWellFormed(std::string_view bytes) {
    // They start with a whole character, never with the next byte that a
    // sequence before them wants: that sequence is cut.
    if (fUtf8.Needed > 0 && !bytes.empty()) {
        fUtf8 = {};
        CountStray();
    }
    fCharacters += LeadBytes(bytes);
    Keep(bytes);
}

void TEncodingDetector::Keep(std::string_view bytes) {
    // While every byte so far is in the head, the sample starts with the
    // file, so that where the file was cut into pieces does not matter.
    if (fStrays > 0 && fSample.empty() && fHead.size() == fFed) fSample = fHead;
    fFed += bytes.size();
    if (fHead.size() < DeclarationReach)
        fHead.append(bytes.substr(0, DeclarationReach - fHead.size()));
    // Only bytes that may not be UTF-8 are ever guessed at, so a file of
    // valid UTF-8 is never copied: the sample starts with the piece of the
    // first stray.
    if (fStrays > 0 && fSample.size() < SampleSize)
        fSample.append(bytes.substr(0, SampleSize - fSample.size()));
}

void TEncodingDetector::CheckUtf8(std::string_view bytes) {
    // Nearly every piece is valid throughout, so its whole blocks are checked
    // at once; once that fails, the rest goes a window at a time, and a
    // window whose blocks break the rules goes byte by byte to find its
    // strays. So does what follows the last whole block.
    std::size_t window = bytes.size();
    std::size_t at = 0;
    while (at < bytes.size() && fMayBeUtf8) {
        // A sequence that the last window or piece cut is finished first, so
        // that the check starts on a character.
        while (at < bytes.size() && fUtf8.Needed > 0) Step(static_cast<unsigned char>(bytes[at++]));
        const std::size_t windowEnd = std::min(bytes.size(), at + window);
        const TUtf8Blocks blocks = CheckUtf8Blocks(bytes.substr(0, windowEnd), at);
        if (blocks.Valid) {
            fCharacters += LeadBytes(bytes.substr(at, blocks.End - at));
            at = blocks.End;
        } else if (window > CheckWindow) {
            window = CheckWindow;
            continue;
        }
        for (; at < windowEnd && fMayBeUtf8; ++at) Step(static_cast<unsigned char>(bytes[at]));
    }
}

void TEncodingDetector::Step(unsigned char byte) {
    if (fUtf8.Needed > 0) {
        if (fUtf8.Next.Holds(byte)) {
            fUtf8.Next = Utf8::Continuation;
            if (--fUtf8.Needed == 0) ++fCharacters;
            return;
        }
        // The byte that cut the sequence may start one of its own.
        fUtf8 = {};
        CountStray();
    }
    if (Utf8::IsAscii(byte)) return;
    const int length = Utf8::SequenceLength(byte);
    if (length == 0) return CountStray();
    fUtf8 = {length - 1, Utf8::SecondByteRange(byte)};
}

void TEncodingDetector::CountStray() {
    ++fStrays;
    if (fStrays > StraysBeforeGivingUp && fStrays * CharactersPerStray > fCharacters)
        fMayBeUtf8 = false;
}

bool TEncodingDetector::IsUtf8() const {
    // A file that ends inside a sequence ends with a stray.
    const std::uint64_t strays = fStrays + (fUtf8.Needed > 0 ? 1 : 0);
    return fMayBeUtf8 && strays * CharactersPerStray <= fCharacters;
}

TTextEncoding TEncodingDetector::Result() const {
    if (fHead.starts_with(Utf8ByteOrderMark)) return TTextEncoding::Utf8;
    const std::optional<TTextEncoding> declared = DeclaredEncoding(fHead);
    if (IsUtf8()) {
        // Plain ASCII reads alike in every encoding, and a few characters
        // may be UTF-8 by chance: only the declaration says what the text
        // typed into the page is to become.
        if (declared && fCharacters < CharactersAgainstDeclaration) return *declared;
        return TTextEncoding::Utf8;
    }
    // The bytes are not UTF-8, whatever the page says.
    if (declared && IsSingleByte(*declared)) return *declared;
    return GuessedEncoding(fSample.empty() ? fHead : fSample);
}

TTextEncoding DetectEncoding(std::string_view bytes) {
    TEncodingDetector detector;
    detector.Feed(bytes);
    return detector.Result();
}

std::optional<TTextEncoding> DeclaredEncoding(std::string_view head) {
    return TPrescan(head).Run();
}

TTextEncoding GuessedEncoding(std::string_view sample) { return LikeliestByLetterPairs(sample); }
