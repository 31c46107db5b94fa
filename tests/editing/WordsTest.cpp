/*
 * Checks how a line of text splits into words and tokens: where a caret step lands, what a double
 * click selects, and where a token ends. Rows with text in several scripts mark their places with
 * ASCII signs, and Marked turns such a row into a line and byte offsets for one encoding, so a
 * single row serves several encodings. Expected places are byte offsets throughout. Single code
 * points are then compared with a fixed table and with what the find bar's whole-word search
 * accepts. The token tests come last and depend on a start range being stored in the line store
 * before TokenEnd is asked.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "HTMLHighlighter.h"
#include "LineStore.h"
#include "SearchPattern.h"
#include "Utf8.h"
#include "Words.h"

namespace {

using enum TTextEncoding;

// A step starts at the byte offset "byte"; "next" and "previous" are the byte offsets it must
// reach to the right and to the left.
struct WordCase {
    const char* name;
    std::string line;
    int byte;
    int next;
    int previous;
};

TEST(Words, NextAndPreviousWordStartsOverLettersAndDigits) {
    const TWordChars letters = CaretWordChars(nullptr);
    // With no word further on, the step right ends at the line's length: "ab cd" from 3 gives 5.
    // An offset past the end is taken as the end, so 7 in "ab" gives 2 and 0. In "a1_2" the
    // underscore is no word byte here, as no highlighter adds it, so the step left from 4 stops at
    // 3, on the "2".
    const WordCase cases[] = {
        {"inside a word", "ab cd", 1, 3, 0},
        {"at a word's start", "ab cd", 3, 5, 0},
        {"over punctuation and blanks", "x, y", 0, 3, 0},
        {"a Cyrillic letter joins the Latin one before it", "a\xD0\xBF b", 0, 4, 0},
        {"past the end counts from the end", "ab", 7, 2, 0},
        {"digits are word bytes", "a1_2", 4, 4, 3},
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NextWordStart(c.line, c.byte, letters), c.next);
        EXPECT_EQ(PrevWordStart(c.line, c.byte, letters), c.previous);
    }
}

// The encodings a row's text is tried in: each holds every character of it.
const std::vector<TTextEncoding> Cyrillic = {Utf8, Windows1251, Koi8R, Cp866, Iso8859_5};
// Windows-1251 is the one single-byte encoding here that fits these rows: KOI8-R, CP866 and ISO
// 8859-5 have no ґ, for example.
const std::vector<TTextEncoding> Ukrainian = {Utf8, Windows1251};
const std::vector<TTextEncoding> Western = {Utf8, Windows1252};
// Also for rows with a stray byte, which is no character and so could not be carried over into
// another encoding.
const std::vector<TTextEncoding> UnicodeOnly = {Utf8};

// A line written in UTF-8 with places marked in it by characters it does not
// otherwise hold, taken out and turned into byte offsets of the line in an
// encoding.
struct MarkedLine {
    std::string line;
    // Keyed by the mark's own character, so a mark that occurs twice keeps its last place.
    std::map<char, int> places;
};

// Gathers the unmarked bytes and, at each mark, encodes what has been gathered so far; the length
// of that prefix is the mark's offset in the target encoding. In "{Тър|говище }щъркел" the "|"
// falls at 6 in UTF-8 and at 3 in Windows-1251. A mark must stand between whole characters, or the
// prefix would end in half of one.
MarkedLine Marked(std::string_view utf8, std::string_view marks, TTextEncoding encoding) {
    std::string text;
    MarkedLine marked;
    for (const char each : utf8) {
        // Comparing single bytes works because the marks are ASCII, and no byte of a multi-byte
        // UTF-8 character is below 0x80.
        if (marks.find(each) == std::string_view::npos)
            text += each;
        else
            marked.places[each] = static_cast<int>(EncodeUtf8(encoding, text).size());
    }
    marked.line = EncodeUtf8(encoding, text);
    // Every character stays itself: no numeric reference took its place.
    EXPECT_EQ(DecodeToUtf8(encoding, marked.line), text) << EncodingName(encoding);
    return marked;
}

struct ScriptWordCase {
    const char* name;
    // "|" where the caret is, "}" where Ctrl+Right puts it, "{" where
    // Ctrl+Left and Ctrl+Backspace do.
    const char* line;
    // Refers to one of the lists above without copying it, so the list has to outlive the table.
    const std::vector<TTextEncoding>& encodings;
};

// In the first row the step left passes ">" and stops at the "p" of the tag, byte 1. The step
// right from 3 goes over ten letters and a blank, to 24 in UTF-8 but to 14 in the single-byte
// encodings.
const ScriptWordCase ScriptWordCases[] = {
    {"from the first letter of a Russian word to the next word",
     "<{p>|Справочная }страница man</p>", Cyrillic},
    {"from inside a Russian word to the next word, not to man", "<p>Справочная {стра|ница }man</p>",
     Cyrillic},
    {"back from a Russian word's end to its start, not into the tag", "<h1>{Справочная|}",
     Cyrillic},
    {"Bulgarian", "{Тър|говище }щъркел", Cyrillic},
    {"Ukrainian yi and ye", "{ї|жак }єдність", Ukrainian},
    {"Ukrainian ghe and i", "{ґа|нок }і", Ukrainian},
    {"an apostrophe is no word character", "п'{я|ть }хвилин", Cyrillic},
    {"nor is a typographic one", "п’{я|ть }хвилин", Ukrainian},
    {"a no-break space parts words", "{Справ|очная\u00A0}страница", Cyrillic},
    {"guillemets and a dash part words", "«{Спра|вочная» — }страница", Ukrainian},
    {"Latin letters with accents", "{ca|fé }crème", Western},
    {"a superscript two is a number", "{x²| }y", Western},
    {"short i as i and a combining breve", "{мои\u0306| }дом", UnicodeOnly},
    {"a stressed vowel with a combining acute", "{за\u0301|мок }стоит", UnicodeOnly},
    {"a spacing mark of Devanagari joins its letter", "{ह|िंदी }भाषा", UnicodeOnly},
    {"a mark after a blank stays with the blank", "{ab| \u0301}cd", UnicodeOnly},
    {"Arabic-Indic digits", "ب {٣|٤ }x", UnicodeOnly},
    {"a Roman numeral", "{Ⅻ| }век", UnicodeOnly},
    {"an invalid byte is no word character", "{пр|и\xFF}вет", UnicodeOnly},
};

TEST(Words, WordsOfEveryScriptInEveryEncoding) {
    THTMLHighlighter html(nullptr);
    const TWordChars identifiers = CaretWordChars(&html);
    for (const ScriptWordCase& c : ScriptWordCases) {
        for (const TTextEncoding encoding : c.encodings) {
            SCOPED_TRACE(std::string(c.name) + " in " + std::string(EncodingName(encoding)));
            MarkedLine marked = Marked(c.line, "|{}", encoding);
            // A row that lacks a mark makes at() throw and fails the test, where operator[] would
            // quietly supply 0 as the expected place.
            const int caret = marked.places.at('|');
            EXPECT_EQ(NextWordStart(marked.line, caret, identifiers, encoding),
                      marked.places.at('}'));
            EXPECT_EQ(PrevWordStart(marked.line, caret, identifiers, encoding),
                      marked.places.at('{'));
        }
    }
}

struct ClickCase {
    const char* name;
    // "|" where the click is, "[" and "]" around what it selects.
    const char* line;
    const std::vector<TTextEncoding>& encodings;
};

// A click just after a word still selects that word. Where neither side has a word, both brackets
// stand at the click itself, which means an empty run: 2 to 2 in UTF-8 for the row with the
// guillemets, 1 to 1 in Windows-1251.
const ClickCase ClickCases[] = {
    {"a Russian word", "<p>[Спр|авочная] страница man</p>", Cyrillic},
    {"just after a Russian word means that word", "<p>[Справочная]| страница", Cyrillic},
    {"a Bulgarian word", "x [щъ|ркел].", Cyrillic},
    {"a Ukrainian word stops at the apostrophe", "п'[я|ть]", Cyrillic},
    {"a word with a combining accent", "[за\u0301м|ок]", UnicodeOnly},
    {"between guillemets and a blank there is no word", "«[|] »", Ukrainian},
    {"an invalid byte parts words", "[пр|и]\xFF", UnicodeOnly},
};

TEST(Words, ADoubleClickSelectsAWordOfAnyScript) {
    THTMLHighlighter html(nullptr);
    const TWordChars identifiers = ClickWordChars(&html);
    for (const ClickCase& c : ClickCases) {
        for (const TTextEncoding encoding : c.encodings) {
            SCOPED_TRACE(std::string(c.name) + " in " + std::string(EncodingName(encoding)));
            MarkedLine marked = Marked(c.line, "|[]", encoding);
            const TByteRun run =
                WordAround(marked.line, marked.places.at('|'), identifiers, encoding);
            EXPECT_EQ(run.Begin, marked.places.at('['));
            EXPECT_EQ(run.End, marked.places.at(']'));
        }
    }
}

TEST(Words, ASingleByteDocumentsBytesAreWordsByTheirCharactersAndASCIIByTheWordBytes) {
    // An empty set leaves ASCII bytes without any word among them, so whatever still counts as a
    // word does so through its decoded character.
    const TWordChars none;
    for (const TTextEncoding encoding : AllEncodings) {
        if (!IsSingleByte(encoding)) continue;
        // The counter is an int because an unsigned char would wrap from 0xFF to 0 and the loop
        // would not end.
        for (int byte = 0; byte <= 0xFF; ++byte) {
            SCOPED_TRACE(std::string(EncodingName(encoding)) + " byte " + std::to_string(byte));
            const std::string line(1, static_cast<char>(byte));
            const std::optional<char32_t> code =
                DecodeByte(encoding, static_cast<unsigned char>(byte));
            // An encoding may leave a byte without a character; the test of "code" must come
            // before it is dereferenced, and such a byte is expected to be no word.
            const bool word = byte >= 0x80 && code && IsWordCodePoint(*code);
            // The line is one byte long, so the run ends at 1 when that byte is a word and is
            // empty, ending at 0, when it is not.
            EXPECT_EQ(WordAround(line, 0, none, encoding).End, word ? 1 : 0);
        }
    }
}

struct CodePointCase {
    const char* name;
    char32_t code;
    bool word;
};

TEST(Words, WordCodePointsAreLettersNumbersAndMarks) {
    // Letters (L), numbers (N) and marks (M) are words whatever their subcategory; punctuation,
    // blanks, format characters and unassigned code points are not. The underscore is false too: a
    // word set can add it as a byte, but its code point alone does not make it a word character.
    const CodePointCase cases[] = {
        {"Latin letter", U'q', true},
        {"ASCII digit", U'7', true},
        {"Cyrillic capital zhe, Lu", U'\u0416', true},
        {"Ukrainian ghe, Ll", U'\u0491', true},
        {"CJK ideograph, Lo", U'\u4E2D', true},
        {"modifier letter, Lm", U'\u02B0', true},
        {"Arabic-Indic digit, Nd", U'\u0663', true},
        {"Roman numeral, Nl", U'\u216B', true},
        {"vulgar fraction, No", U'\u00BD', true},
        {"combining acute, Mn", U'\u0301', true},
        {"Devanagari vowel sign, Mc", U'\u093F', true},
        {"enclosing circle, Me", U'\u20DD', true},
        {"a letter of another plane", U'\U00010400', true},
        {"underscore", U'_', false},
        {"apostrophe", U'\'', false},
        {"no-break space", U'\u00A0', false},
        {"em dash", U'\u2014', false},
        {"right single quotation mark", U'\u2019', false},
        {"guillemet", U'\u00AB', false},
        {"zero width joiner, Cf", U'\u200D', false},
        {"replacement character", U'\uFFFD', false},
        {"the last code point", U'\U0010FFFF', false},
    };
    for (const CodePointCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsWordCodePoint(c.code), c.word);
    }
}

// The UTF-8 bytes of a code point that is no surrogate.
std::string Utf8Of(char32_t code) {
    if (code < 0x80) return std::string(1, static_cast<char>(code));
    const int length = code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    std::string bytes(length, '\0');
    // Fills the bytes from the last to the second, six bits each, which leaves in "code" the bits
    // of the leading byte. For U+0416 the last byte is 0x80 | 0x16 = 0x96, 0x10 remains, and the
    // result is D0 96.
    for (int i = length - 1; i > 0; --i, code >>= 6)
        bytes[i] = static_cast<char>(0x80 | (code & 0x3F));
    bytes[0] = static_cast<char>(Utf8::LeastAnnouncing(length) | code);
    return bytes;
}

TEST(Words, WordCodePointsAreThoseTheFindBarsWholeWordsAreMadeOf) {
    // "x" is found as a whole word before a code point exactly when that
    // code point makes up no word for the find bar.
    const TSearchPattern pattern("x", {false, true, false}, Utf8);
    // Collected and reported once, since a failed expectation inside the loop could print over a
    // million messages.
    std::vector<char32_t> disagreeing;
    for (char32_t code = 0; code <= 0x10FFFF; ++code) {
        // Surrogates are not characters and have no UTF-8 form.
        if (code >= 0xD800 && code <= 0xDFFF) continue;
        const std::string subject = "x" + Utf8Of(code);
        const bool wholeWord =
            pattern.Find(subject, 0, false).Kind == TSearchPattern::TFound::Match;
        // Equal answers are the disagreement: after "x" a word character must prevent the match,
        // and any other must allow it. For "xж" the pair is true and false, for "x-" false and
        // true.
        if (IsWordCodePoint(code) == wholeWord) disagreeing.push_back(code);
    }
    // The streamed message is evaluated on failure alone, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(disagreeing.empty()) << disagreeing.size() << " disagree, the first U+" << std::hex
                                     << static_cast<unsigned>(disagreeing.front());
}

TEST(Words, ClickWordsWithoutAHighlighterAreEveryByteFromExclamationUp) {
    const TWordChars click = ClickWordChars(nullptr);
    EXPECT_TRUE(click['!']);
    EXPECT_TRUE(click[0xD0]);
    EXPECT_FALSE(click[' ']);
    // The run reaches from "<" at 2 to the blank at 7, taking in the brackets and both bytes of
    // the Cyrillic letter.
    const TByteRun run = WordAround("x <a\xD0\xBF> y", 3, click);
    EXPECT_EQ(run.Begin, 2);
    EXPECT_EQ(run.End, 7);
}

struct TokenCase {
    const char* name;
    // Chooses between the HTML highlighter and none at all; without one, tokens are runs of
    // letters, of blanks or of other bytes.
    bool html;
    std::string line;
    int byte;
    int end;
};

TEST(Words, TokenEndWalksTheLinesTokens) {
    const TokenCase cases[] = {
        {"HTML: the tag name", true, "<td class=x>", 2, 3},
        {"HTML: the opening bracket alone", true, "<td class=x>", 0, 1},
        {"HTML: an entity is one token", true, "a&amp;b", 2, 6},
        {"HTML: text up to the tag", true, "some text<b>", 1, 9},
        {"no highlighter: a run of letters", false, "abc_def", 1, 3},
        {"no highlighter: a run of blanks", false, "a   b", 2, 4},
        {"no highlighter: a run of other bytes", false, "a<=>b", 1, 4},
    };
    THTMLHighlighter html(nullptr);
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        TLineStore lines;
        lines.Add(c.line);
        html.ClearRange();
        lines.SetLineRange(0, html.CurrentRange());
        EXPECT_EQ(TokenEnd(c.html ? &html : nullptr, lines, 0, c.byte), c.end);
    }
}

TEST(Words, TokenEndStartsFromTheLinesRangeSlot) {
    THTMLHighlighter html(nullptr);
    TLineStore lines;
    lines.Add("<!-- a");
    lines.Add("b c -->d");
    html.ClearRange();
    html.StartLine(lines.GetLine(0).data(), 0);
    html.SkipToLineEnd();
    lines.SetLineRange(1, html.CurrentRange());
    // In "b c -->d" the comment closes with the ">" at 6, hence 7. Starting from a cleared range,
    // the line would not be read as part of a comment.
    EXPECT_EQ(TokenEnd(&html, lines, 1, 0), 7) << "the comment runs on to its end";
}

}  // namespace
