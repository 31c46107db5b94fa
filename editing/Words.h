#pragma once

#include <bitset>
#include <string_view>

class TCustomHighlighter;
class TLineStore;

// A set over the 256 byte values: the bytes that make up a word.
using TWordChars = std::bitset<256>;

// The word bytes of the caret's word commands: the highlighter's identifier
// characters, without a highlighter the ASCII letters and digits.
TWordChars CaretWordChars(const TCustomHighlighter* highlighter);
// The word bytes of a double click: the highlighter's identifier characters,
// without a highlighter every byte from "!" up.
TWordChars ClickWordChars(const TCustomHighlighter* highlighter);

// On one line of bytes: the start of the next word after byte, or the line's
// end when no word follows.
int NextWordStart(std::string_view line, int byte, const TWordChars& chars);
// The start of the word that ends at or before byte, 0 when none does.
int PrevWordStart(std::string_view line, int byte, const TWordChars& chars);

// The run of word bytes around byte, Begin to End; a place just after a word
// still means that word. Begin equals End when there is no word there.
struct TByteRun {
    int Begin;
    int End;
};
TByteRun WordAround(std::string_view line, int byte, const TWordChars& chars);

// The end of the token that holds byte of a line, found by a token walk of
// the line from its range slot. Without a highlighter a token is a run of
// ASCII letters and digits, of blanks, or of other bytes. Byte lies inside
// the line's text.
int TokenEnd(TCustomHighlighter* highlighter, const TLineStore& lines, int line, int byte);
