#include "Words.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>

#include "Highlighter.h"
#include "LineStore.h"
#include "Utf8.h"
#include "Utf8Line.h"
#include "WordCharTables.h"

namespace {

TWordChars LettersAndDigits() {
    TWordChars chars;
    for (int c = '0'; c <= '9'; ++c) chars.set(c);
    for (int c = 'A'; c <= 'Z'; ++c) chars.set(c);
    for (int c = 'a'; c <= 'z'; ++c) chars.set(c);
    return chars;
}

bool IsIn(const TWordChars& chars, char byte) { return chars[static_cast<unsigned char>(byte)]; }

bool IsBlank(char byte) { return byte == ' ' || byte == '\t'; }

// The bytes without a highlighter fall into three kinds; a token is a run of
// one kind.
int KindOf(char byte) {
    static const TWordChars Word = LettersAndDigits();
    if (IsIn(Word, byte)) return 0;
    return IsBlank(byte) ? 1 : 2;
}

int RunEnd(std::string_view line, int byte) {
    const int kind = KindOf(line[byte]);
    int end = byte;
    while (end < static_cast<int>(line.size()) && KindOf(line[end]) == kind) ++end;
    return end;
}

// The bytes from 0x80 of a single-byte encoding whose characters are word
// code points; ASCII is left to the word bytes.
const TWordChars& WordBytesOf(TTextEncoding encoding) {
    static const auto tables = [] {
        std::array<TWordChars, std::size(AllEncodings)> words;
        for (const TTextEncoding each : AllEncodings)
            for (int byte = 0x80; byte <= 0xFF; ++byte) {
                if (!IsSingleByte(each)) continue;
                const std::optional<char32_t> code = DecodeByte(each, byte);
                words[static_cast<int>(each)][byte] = code && IsWordCodePoint(*code);
            }
        return words;
    }();
    return tables[static_cast<int>(encoding)];
}

// One line's characters, each a word character or not.
class TWordWalk {
  public:
    // A single-byte encoding's characters are bytes, so its word code points
    // join the word bytes and the walk goes byte by byte as it does over
    // ASCII.
    TWordWalk(std::string_view line, const TWordChars& chars, TTextEncoding encoding)
        : fLine(line, 1, encoding), fChars(chars | WordBytesOf(encoding)) {}

    int Size() const { return fLine.Size(); }
    // The start of the character that holds byte, the line's end for a byte
    // at or past it.
    int Start(int byte) const { return fLine.CharStart(std::clamp(byte, 0, Size())); }
    // Whether the character that starts at byte, inside the line, is a word
    // character.
    bool IsWord(int byte) const {
        const std::string_view bytes = fLine.Bytes();
        // ASCII reads the same in every encoding, and the word bytes alone
        // decide it: the lexer's identifiers stay words as they were.
        if (Utf8::IsAscii(bytes[byte]) || fLine.SingleByte()) return IsIn(fChars, bytes[byte]);
        const Utf8::TDecoded decoded = Utf8::Decode(bytes, byte);
        if (decoded.Length == 0) return IsIn(fChars, bytes[byte]);
        return IsWordCodePoint(decoded.CodePoint) ||
               AllWordBytes(bytes.substr(byte, decoded.Length));
    }
    // From byte on past the run of word characters, or of the others when
    // word is false.
    int Over(int byte, bool word) const {
        while (byte < Size() && IsWord(byte) == word) byte = Next(byte);
        return byte;
    }
    // From byte back past the run of word characters before it, or of the
    // others when word is false.
    int BackOver(int byte, bool word) const {
        while (byte > 0) {
            const int before = Prev(byte);
            if (IsWord(before) != word) break;
            byte = before;
        }
        return byte;
    }

  private:
    bool AllWordBytes(std::string_view sequence) const {
        return std::all_of(sequence.begin(), sequence.end(),
                           [&](char each) { return IsIn(fChars, each); });
    }
    // Plain ASCII is passed a byte at a time without the character rule, so a
    // long line of it costs no more than it did when words were bytes: an
    // ASCII byte is a character of its own unless marks after it join it.
    int Next(int byte) const {
        const std::string_view bytes = fLine.Bytes();
        const bool alone = fLine.SingleByte() || (byte + 1 < Size() && Utf8::IsAscii(bytes[byte]) &&
                                                  Utf8::IsAscii(bytes[byte + 1]));
        return byte + (alone ? 1 : fLine.CharLength(byte));
    }
    int Prev(int byte) const {
        const bool alone = fLine.SingleByte() || Utf8::IsAscii(fLine.Bytes()[byte - 1]);
        return alone ? byte - 1 : fLine.CharStart(byte - 1);
    }

    TUtf8Line fLine;
    TWordChars fChars;
};

}  // namespace

TWordChars CaretWordChars(const TCustomHighlighter* highlighter) {
    return highlighter ? highlighter->IdentifierChars() : LettersAndDigits();
}

TWordChars ClickWordChars(const TCustomHighlighter* highlighter) {
    if (highlighter) return highlighter->IdentifierChars();
    TWordChars chars;
    for (int c = '!'; c <= 255; ++c) chars.set(c);
    return chars;
}

bool IsWordCodePoint(char32_t code) { return InRanges(WordCharRanges, code); }

int NextWordStart(std::string_view line, int byte, const TWordChars& chars,
                  TTextEncoding encoding) {
    const TWordWalk walk(line, chars, encoding);
    return walk.Over(walk.Over(walk.Start(byte), true), false);
}

int PrevWordStart(std::string_view line, int byte, const TWordChars& chars,
                  TTextEncoding encoding) {
    const TWordWalk walk(line, chars, encoding);
    return walk.BackOver(walk.BackOver(walk.Start(byte), false), true);
}

TByteRun WordAround(std::string_view line, int byte, const TWordChars& chars,
                    TTextEncoding encoding) {
    const TWordWalk walk(line, chars, encoding);
    const int at = walk.Start(byte);
    if (at < walk.Size() && walk.IsWord(at)) return {walk.BackOver(at, true), walk.Over(at, true)};
    // The word that ends at the place, or none.
    return {walk.BackOver(at, true), at};
}

int TokenEnd(TCustomHighlighter* highlighter, const TLineStore& lines, int line, int byte) {
    const std::string_view text = lines.GetLine(line);
    if (!highlighter) return RunEnd(text, byte);
    highlighter->ApplyRange(lines.LineRange(line));
    highlighter->StartLine(text.data(), line);
    for (; !highlighter->AtLineEnd(); highlighter->NextToken()) {
        const int end =
            highlighter->TokenStart() + static_cast<int>(highlighter->TokenSpan().size());
        if (end > byte) return end;
    }
    // Bytes after a NUL inside the line are beyond every token.
    return RunEnd(text, byte);
}
