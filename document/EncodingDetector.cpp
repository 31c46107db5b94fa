#include "EncodingDetector.h"

#include <uchardet/uchardet.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "Utf8Blocks.h"

namespace {

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";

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

// uchardet's handle, released on every path.
class TCharsetGuess {
  public:
    TCharsetGuess() : fHandle(uchardet_new()) {}
    ~TCharsetGuess() { uchardet_delete(fHandle); }
    TCharsetGuess(const TCharsetGuess&) = delete;
    TCharsetGuess& operator=(const TCharsetGuess&) = delete;

    std::string_view Of(std::string_view bytes) {
        if (fHandle == nullptr) return {};
        if (uchardet_handle_data(fHandle, bytes.data(), bytes.size()) != 0) return {};
        uchardet_data_end(fHandle);
        const char* name = uchardet_get_charset(fHandle);
        return name ? std::string_view(name) : std::string_view();
    }

  private:
    uchardet_t fHandle;
};

}  // namespace

TEncodingDetector::TEncodingDetector() = default;
TEncodingDetector::~TEncodingDetector() = default;

void TEncodingDetector::Feed(std::string_view bytes) {
    if (fValidUtf8) CheckUtf8(bytes);
    Keep(bytes);
}

void TEncodingDetector::FeedWellFormed(std::string_view bytes) {
    // They start with a whole character, never with the next byte that a
    // sequence before them wants: that ends the UTF-8.
    if (fUtf8.Needed > 0 && !bytes.empty()) fValidUtf8 = false;
    Keep(bytes);
}

void TEncodingDetector::Keep(std::string_view bytes) {
    if (fHead.size() < DeclarationReach)
        fHead.append(bytes.substr(0, DeclarationReach - fHead.size()));
    // Only bytes that are not UTF-8 are ever guessed at, so a UTF-8 file is
    // never copied: the sample starts with the piece that shows it is not.
    if (!fValidUtf8 && fSample.size() < SampleSize)
        fSample.append(bytes.substr(0, SampleSize - fSample.size()));
}

void TEncodingDetector::CheckUtf8(std::string_view bytes) {
    TUtf8State state = fUtf8;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (state.Needed > 0) {
            if (!state.Next.Holds(byte)) {
                fValidUtf8 = false;
                return;
            }
            --state.Needed;
            state.Next = Utf8::Continuation;
            continue;
        }
        // Between characters whole blocks are checked at once; what is left
        // is checked here byte by byte.
        const TUtf8Blocks blocks = CheckUtf8Blocks(bytes, at);
        if (!blocks.Valid) {
            fValidUtf8 = false;
            return;
        }
        if (blocks.End > at) {
            at = blocks.End - 1;
            continue;
        }
        if (Utf8::IsAscii(byte)) continue;
        const int length = Utf8::SequenceLength(byte);
        if (length == 0) {
            fValidUtf8 = false;
            return;
        }
        state = {length - 1, Utf8::SecondByteRange(byte)};
    }
    fUtf8 = state;
}

TTextEncoding TEncodingDetector::Result() const {
    if (fHead.starts_with(Utf8Mark)) return TTextEncoding::Utf8;
    // A file that ends inside a sequence is not valid UTF-8.
    if (fValidUtf8 && fUtf8.Needed == 0) return TTextEncoding::Utf8;
    if (const std::optional<TTextEncoding> declared = DeclaredEncoding(fHead)) return *declared;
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

TTextEncoding GuessedEncoding(std::string_view sample) {
    TCharsetGuess guess;
    const std::optional<TTextEncoding> found = EncodingOfLabel(guess.Of(sample));
    // Only the single-byte encodings are candidates here: these bytes are
    // not UTF-8, and an encoding outside the list is read as the usual one.
    if (found && IsSingleByte(*found)) return *found;
    return TTextEncoding::Windows1251;
}
