/*
 * Checks how TTagNames tells the kind and length of a tag name, and how its hash table spreads the
 * known words. The classifying tests go through Classify, which copies a text into a block of
 * exactly its size, classifies it there and then asks for the length. The slot tests read the
 * table directly. One word list, OpeningNames plus the closing forms that Unclosed does not rule
 * out, serves both groups, so a change to the table's words also changes that list, SharedSlots
 * and the slot counts at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "HTMLHighlighter.h"
#include "TagNames.h"
#include "TokenWalk.h"

namespace {

// Vocabulary looks these names up in Unclosed by exact comparison, so a name in both lists needs
// the same spelling. Otherwise letter case is free here, because the tests convert the words
// before they use them.
const std::vector<std::string> OpeningNames = {
    "!DOCTYPE", "A",        "ABBR",     "ACRONYM", "ADDRESS", "APPLET",     "AREA",      "B",
    "BASE",     "BASEFONT", "BGSOUND",  "BIG",     "BLINK",   "BLOCKQUOTE", "BODY",      "BR",
    "BUTTON",   "CAPTION",  "CENTER",   "CITE",    "CODE",    "COL",        "COLGROUP",  "COMMENT",
    "DD",       "DEL",      "DFN",      "DIR",     "DIV",     "DL",         "DT",        "EM",
    "EMBED",    "FIELDSET", "FONT",     "FORM",    "FRAME",   "FRAMESET",   "H1",        "H2",
    "H3",       "H4",       "H5",       "H6",      "HEAD",    "HR",         "HTML",      "I",
    "IFRAME",   "ILAYER",   "IMG",      "INPUT",   "INS",     "ISINDEX",    "KBD",       "KEYGEN",
    "LABEL",    "LAYER",    "LEGend",   "LI",      "LINK",    "LISTING",    "MAP",       "MARQUEE",
    "MENU",     "META",     "MULTICOL", "NEXTID",  "NOBR",    "NOEMBED",    "NOFRAMES",  "NOLAYER",
    "NOSCRIPT", "object",   "OL",       "OPTION",  "P",       "PARAM",      "PLAINTEXT", "PRE",
    "Q",        "S",        "SAMP",     "SCRIPT",  "SELECT",  "SERVER",     "SMALL",     "SPACER",
    "SPAN",     "STRIKE",   "STRONG",   "STYLE",   "SUB",     "SUP",        "TABLE",     "TBODY",
    "TD",       "TEXTAREA", "TFOOT",    "TH",      "THEAD",   "TITLE",      "TR",        "TT",
    "U",        "UL",       "var",      "WBR",     "XMP"};

// The opening names that have no closing name.
const std::set<std::string> Unclosed = {
    "!DOCTYPE", "AREA",   "BASE",  "BASEFONT",  "BGSOUND", "BR",     "COL",
    "FRAME",    "HR",     "IMG",   "INPUT",     "ISINDEX", "KEYGEN", "LINK",
    "META",     "NEXTID", "PARAM", "PLAINTEXT", "SPACER",  "WBR",
};

// The 109 opening names less the 20 in Unclosed give 89 closing forms, so the result holds 198
// words.
std::vector<std::string> Vocabulary() {
    std::vector<std::string> names = OpeningNames;
    // Walks the constant list and not names, because push_back may move the elements of the vector
    // it grows.
    for (const std::string& name : OpeningNames)
        if (!Unclosed.contains(name)) names.push_back("/" + name);
    return names;
}

// The cast matters for bytes above 127: toupper is undefined for a negative char other than EOF.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Even positions turn upper case and odd ones lower, so "table" becomes "TaBlE". In "/table" the
// slash takes position 0, which gives "/tAbLe".
std::string Alternating(std::string s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        s[i] = static_cast<char>(i % 2 ? std::tolower(c) : std::toupper(c));
    }
    return s;
}

class TagNamesTest : public ::testing::Test {
  protected:
    void SetUp() override { StartHTMLHighlighterModule(); }

    // Classifies the name at the start of text, as a lexer would after "<".
    std::pair<THTMLTokenKind, int> Classify(std::string_view text) {
        const TExactLine line(text);
        // NameLength reports on the latest ClassifyTagName call, so the kind must be taken first.
        const THTMLTokenKind kind = fTagNames.ClassifyTagName(line.Text());
        return {kind, fTagNames.NameLength()};
    }

    TTagNames fTagNames;
};

TEST_F(TagNamesTest, CharValues) {
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        int expected = 0;
        // Both letter cases share the values 1 to 26. Digits stay 0 in this table, yet the 1 of
        // "H1" still counts in its hash: 8 + 1 puts it in slot 9.
        if (code >= 'A' && code <= 'Z') expected = code - 'A' + 1;
        if (code >= 'a' && code <= 'z') expected = code - 'a' + 1;
        if (code == '!') expected = 123;
        if (code == '/') expected = 122;
        EXPECT_EQ(TagCharValues[code], expected);
    }
}

TEST_F(TagNamesTest, WholeVocabularyIsKnownInAnyLetterCase) {
    const std::vector<std::string> names = Vocabulary();
    ASSERT_EQ(names.size(), 198u);
    for (const std::string& name : names) {
        for (const std::string& spelling : {Upper(name), Lower(name), Alternating(name)}) {
            SCOPED_TRACE(spelling);
            // The ">" ends the name and is not counted, while the slash of a closing form is:
            // "/td>" has length 3.
            EXPECT_EQ(Classify(spelling + ">"),
                      std::make_pair(KeyToken, static_cast<int>(spelling.size())));
        }
    }
}

// These names may still hash to a used slot, where the comparison has to reject them. "/PLAINTEXT"
// sums to 122 + 121 = 243, the slot of "/BLOCKQUOTE".
TEST_F(TagNamesTest, ClosingFormsOfUnclosedNamesAreUnknown) {
    for (const std::string& name : Unclosed) {
        if (name == "!DOCTYPE") continue;  // "/!DOCTYPE" hashes beyond the table
        SCOPED_TRACE(name);
        EXPECT_EQ(Classify("/" + name).first, UndefKeyToken);
    }
    EXPECT_EQ(Classify("/!DOCTYPE").first, IdentifierToken);
}

// The length is that of the name as read, whether or not it is known, and 0 when the first byte
// cannot belong to a name.
struct ClassifyCase {
    const char* text;
    THTMLTokenKind kind;
    int length;
};

// IdentifierToken marks a hash past the last slot, 243: "/BLOCKQUOTEA" reaches 244. UndefKeyToken
// marks a name within the table that matches no keyword, such as "/BLOCKQUOTE0000000", whose zeros
// leave the sum at 243. A slash counts anywhere in a name, so "br/" has length 3, but a letter
// after a digit ends it, so "h1x" is read as "h1".
const ClassifyCase ClassifyCases[] = {
    {"html>", KeyToken, 4},
    {"HtMl>", KeyToken, 4},
    {"LeGeNd>", KeyToken, 6},
    {"/table>", KeyToken, 6},
    {"!doctype html>", KeyToken, 8},
    {"H1>", KeyToken, 2},
    {"h7>", UndefKeyToken, 2},
    {"h0>", UndefKeyToken, 2},
    {"h10>", UndefKeyToken, 3},
    {"h1x>", KeyToken, 2},
    {"/br>", UndefKeyToken, 3},
    {"/img>", UndefKeyToken, 4},
    {"/plaintext>", UndefKeyToken, 10},
    {"br/>", UndefKeyToken, 3},
    {"br />", KeyToken, 2},
    {"a/b>", UndefKeyToken, 3},
    {"my-tag>", UndefKeyToken, 2},
    {"/BLOCKQUOTE>", KeyToken, 11},
    {"/BLOCKQUOTES>", IdentifierToken, 12},
    {"/BLOCKQUOTEA", IdentifierToken, 12},
    {"1>", UndefKeyToken, 1},
    {"table", KeyToken, 5},
    {"-x", UndefKeyToken, 0},
    {".x", UndefKeyToken, 0},
    {"\xE9x", UndefKeyToken, 0},
    {"", UndefKeyToken, 0},
    {"!-x", UndefKeyToken, 1},
    {"zzzzzzzzzz", IdentifierToken, 10},
    {"aaaaaaaaaaaaaaa", UndefKeyToken, 15},
    {"aaaaaaaaaaaaaaaa", UndefKeyToken, 16},
    {"aaaaaaaaaaaaaaaaa", UndefKeyToken, 17},
    {"/BLOCKQUOTE0000000", UndefKeyToken, 18},
    {"b!r", UndefKeyToken, 3},
    {"i_x", KeyToken, 1},
    {"td:x", KeyToken, 2},
    {"p\"", KeyToken, 1},
};

TEST_F(TagNamesTest, KindAndLengthOfEachCase) {
    for (const ClassifyCase& c : ClassifyCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Classify(c.text), std::make_pair(c.kind, c.length));
    }
}

// Names about as long as one 16-byte read, and names with letters right after
// their NUL: wherever a name lies, only its own bytes count.
TEST_F(TagNamesTest, ResultDoesNotDependOnWhereTheNameLies) {
    const std::string names[] = {
        std::string(15, 'a'), std::string(16, 'a'),
        std::string(17, 'a'), "abcdefghijklmn1",
        "abcdefghijklmno1",   "abcdefghijklmnop1",
        "h123456789012345",   "/BLOCKQUOTE",
        "/blockquote12345",   "td",
        "!DOCTYPE",           "",
    };
    constexpr std::size_t Page = 4096;
    // The page alignment puts a real 4096-byte boundary at offset Page. Memory from aligned_alloc
    // has to go back through free, hence the deleter.
    std::unique_ptr<char[], decltype(&std::free)> pages(
        static_cast<char*>(std::aligned_alloc(Page, 2 * Page)), &std::free);
    for (const std::string& name : names) {
        // The result from an exact block is the reference for every placement below.
        const TExactLine alone(name);
        const THTMLTokenKind kind = fTagNames.ClassifyTagName(alone.Text());
        const int length = fTagNames.NameLength();
        // The longest name has 17 bytes, so ends from 4076 to 4116 place each nonempty name wholly
        // before the edge, across it and wholly after it.
        for (std::size_t end = Page - 20; end <= Page + 20; ++end) {
            SCOPED_TRACE(name + " ending at " + std::to_string(end));
            // Refilling wipes the previous name and its NUL. As "q" is a letter, reading past the
            // new NUL would change both hash and length.
            std::fill_n(pages.get(), 2 * Page, 'q');
            char* at = pages.get() + end - name.size();
            name.copy(at, name.size());
            at[name.size()] = '\0';
            EXPECT_EQ(Classify(std::string_view(at)), std::make_pair(kind, length));
            // Classifies in place, among the surrounding letters, where the line above used an
            // exact copy. The length check must follow this call to refer to it.
            EXPECT_EQ(fTagNames.ClassifyTagName(at), kind);
            EXPECT_EQ(fTagNames.NameLength(), length);
        }
    }
}

TEST_F(TagNamesTest, HugeHashStaysBeyondTheTable) {
    // 20 million "!" sum to more than a signed 32-bit count holds.
    const std::string name(20'000'000, '!');
    // 20,000,000 times 123 is 2,460,000,000, above the signed limit of 2,147,483,647. A wrapped
    // sum would turn negative and no longer look too large.
    EXPECT_EQ(Classify(name), std::make_pair(IdentifierToken, 20'000'000));
}

// A hash is the sum of the character values: "BIG" is 2 + 9 + 7 = 18. A leading slash adds 122, so
// "/BIG" lies in slot 140. The order within a slot does not carry over, as slots 87 and 209 show.
struct SlotCase {
    int hash;
    std::vector<std::string_view> keywords;
};

// Every slot holding more than one keyword, keywords in comparison order.
const SlotCase SharedSlots[] = {
    {9, {"I", "H1"}},
    {16, {"DL", "P"}},
    {17, {"KBD", "Q"}},
    {18, {"BIG", "EM", "HEAD"}},
    {21, {"DEL", "LI", "U"}},
    {24, {"DFN", "DT", "TD"}},
    {27, {"BASE", "CODE", "OL"}},
    {29, {"EMBED", "IMG"}},
    {30, {"COL", "MAP"}},
    {38, {"THEAD", "TR"}},
    {39, {"META", "PRE"}},
    {40, {"TABLE", "TT"}},
    {42, {"INS", "SUB"}},
    {43, {"FRAME", "WBR"}},
    {46, {"BODY", "LINK"}},
    {49, {"NOBR", "PARAM", "SAMP"}},
    {52, {"FORM", "IFRAME"}},
    {53, {"HTML", "MENU", "XMP"}},
    {55, {"FONT", "object"}},
    {66, {"TBODY", "TITLE"}},
    {70, {"ADDRESS", "APPLET", "ILAYER"}},
    {76, {"NEXTID", "TFOOT"}},
    {80, {"FIELDSET", "INPUT", "MARQUEE"}},
    {82, {"BASEFONT", "BGSOUND", "STRIKE"}},
    {87, {"SERVER", "FRAMESET"}},
    {89, {"ACRONYM", "OPTION"}},
    {90, {"LISTING", "NOLAYER"}},
    {121, {"BLOCKQUOTE", "PLAINTEXT"}},
    {131, {"/I", "/H1"}},
    {138, {"/DL", "/P"}},
    {139, {"/KBD", "/Q"}},
    {140, {"/BIG", "/EM", "/HEAD"}},
    {143, {"/DEL", "/LI", "/U"}},
    {146, {"/DFN", "/DT", "/TD"}},
    {149, {"/CODE", "/OL"}},
    {160, {"/THEAD", "/TR"}},
    {162, {"/TABLE", "/TT"}},
    {164, {"/INS", "/SUB"}},
    {171, {"/NOBR", "/SAMP"}},
    {174, {"/FORM", "/IFRAME"}},
    {175, {"/HTML", "/MENU", "/XMP"}},
    {177, {"/FONT", "/object"}},
    {188, {"/TBODY", "/TITLE"}},
    {192, {"/ADDRESS", "/APPLET", "/ILAYER"}},
    {202, {"/FIELDSET", "/MARQUEE"}},
    {209, {"/FRAMESET", "/SERVER"}},
    {211, {"/ACRONYM", "/OPTION", "!DOCTYPE"}},
    {212, {"/LISTING", "/NOLAYER"}},
};

// Empty entries are unused places and are dropped; the others keep their order and exact spelling,
// which SharedSlots is compared with.
std::vector<std::string_view> KeywordsOf(const TTagNameSlot& slot) {
    std::vector<std::string_view> keywords;
    for (std::string_view keyword : slot.Keywords)
        if (!keyword.empty()) keywords.push_back(keyword);
    return keywords;
}

TEST_F(TagNamesTest, SharedSlotsCompareInTheirOrder) {
    for (const SlotCase& c : SharedSlots) {
        SCOPED_TRACE(c.hash);
        EXPECT_EQ(KeywordsOf(fTagNames.SlotAt(c.hash)), c.keywords);
    }
}

// A multiset keeps duplicates, so a keyword held in two slots fails the comparison as surely as a
// lost one.
TEST_F(TagNamesTest, SlotsHoldTheVocabularyOncePerHash) {
    std::multiset<std::string> held;
    int sizes[4] = {0, 0, 0, 0};
    for (int hash = 0; hash < TagNameSlotCount; ++hash) {
        const std::vector<std::string_view> keywords = KeywordsOf(fTagNames.SlotAt(hash));
        // Indexed by the number of keywords, so the array must grow if a slot may ever hold more
        // than three.
        ++sizes[keywords.size()];
        for (std::string_view keyword : keywords) held.insert(Upper(std::string(keyword)));
    }
    std::multiset<std::string> vocabulary;
    for (const std::string& name : Vocabulary())
        if (name != "/PLAINTEXT") vocabulary.insert(Upper(name));
    EXPECT_EQ(held, vocabulary);
    // The four counts add up to 244 slots, and 87 + 2 * 33 + 3 * 15 gives the 198 words again.
    EXPECT_EQ(sizes[0], 109);
    EXPECT_EQ(sizes[1], 87);
    EXPECT_EQ(sizes[2], 33);
    EXPECT_EQ(sizes[3], 15);
    EXPECT_TRUE(KeywordsOf(fTagNames.SlotAt(0)).empty());
    EXPECT_EQ(KeywordsOf(fTagNames.SlotAt(243)), std::vector<std::string_view>{"/BLOCKQUOTE"});
}

}  // namespace
