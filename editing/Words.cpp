#include "Words.h"

#include <algorithm>

#include "Highlighter.h"
#include "LineStore.h"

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

int NextWordStart(std::string_view line, int byte, const TWordChars& chars) {
    const int size = static_cast<int>(line.size());
    int at = std::min(byte, size);
    while (at < size && IsIn(chars, line[at])) ++at;
    while (at < size && !IsIn(chars, line[at])) ++at;
    return at;
}

int PrevWordStart(std::string_view line, int byte, const TWordChars& chars) {
    int at = std::min<int>(byte, line.size());
    while (at > 0 && !IsIn(chars, line[at - 1])) --at;
    while (at > 0 && IsIn(chars, line[at - 1])) --at;
    return at;
}

TByteRun WordAround(std::string_view line, int byte, const TWordChars& chars) {
    const int size = static_cast<int>(line.size());
    const auto isWord = [&](int at) { return IsIn(chars, line[at]); };
    int begin = std::clamp(byte, 0, size);
    if ((begin == size || !isWord(begin)) && begin > 0 && isWord(begin - 1)) --begin;
    if (begin >= size || !isWord(begin)) return {begin, begin};
    int end = begin;
    while (begin > 0 && isWord(begin - 1)) --begin;
    while (end < size && isWord(end)) ++end;
    return {begin, end};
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
