#pragma once

#include <bitset>
#include <string_view>

#include "TextEncoding.h"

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

// Whether a code point makes up words whatever the word bytes: a letter, a
// number or a mark of any script, the code points the find bar's whole words
// are made of.
bool IsWordCodePoint(char32_t code);

// The functions below read one line in its document's encoding, character
// by character as the caret steps (a letter and the zero-width marks joined
// to it are one character), so a word never begins or ends inside one. A
// character is a word character when all its bytes are word bytes or when it
// begins with a word code point; a byte that stands for no character only by
// the first rule. ASCII thus keeps to the word bytes alone. A spacing mark,
// which the caret passes on its own, is a word code point too, so it stays
// in its letter's word.

// The start of the next word after byte, or the line's end when no word
// follows.
int NextWordStart(std::string_view line, int byte, const TWordChars& chars,
                  TTextEncoding encoding = TTextEncoding::Utf8);
// The start of the word that ends at or before byte, 0 when none does.
int PrevWordStart(std::string_view line, int byte, const TWordChars& chars,
                  TTextEncoding encoding = TTextEncoding::Utf8);

// The run of word characters around byte, Begin to End; a place just after a
// word still means that word. Begin equals End when there is no word there.
struct TByteRun {
    int Begin;
    int End;
};
TByteRun WordAround(std::string_view line, int byte, const TWordChars& chars,
                    TTextEncoding encoding = TTextEncoding::Utf8);

// The end of the token that holds byte of a line, found by a token walk of
// the line from its range slot. Without a highlighter a token is a run of
// ASCII letters and digits, of blanks, or of other bytes. Byte lies inside
// the line's text.
int TokenEnd(TCustomHighlighter* highlighter, const TLineStore& lines, int line, int byte);
