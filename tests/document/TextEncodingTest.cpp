/*
 * Checks how the encoding of a file is found, how text passes between UTF-8 and the encoding's
 * bytes, and that both hold when a line store loads and saves files. Expected bytes mostly come
 * from iconv, an independent converter, so the code under test is not measured by itself. One
 * table of named cases feeds detection twice, as whole strings and in small pieces. The file tests
 * write bytes to a temporary folder, load them into a fresh store and ask for its encoding, with
 * sizes chosen around the reader's buffer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EncodedTexts.h"
#include "EncodingDetector.h"
#include "LineStore.h"
#include "TempFolder.h"
#include "TextEncoding.h"
#include "TextFileReader.h"

namespace {

using enum TTextEncoding;

// U+FEFF written in UTF-8.
constexpr std::string_view Bom = "\xEF\xBB\xBF";

std::string Meta(std::string_view label) { return "<meta charset=\"" + std::string(label) + "\">"; }

// The older form of declaration, where the label is buried in the content attribute and has to be
// cut out after "charset=".
std::string HttpEquiv(std::string_view label) {
    return "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" + std::string(label) +
           "\">";
}

// The head is converted together with the text, and its label need not match encoding. That is how
// the cases build pages whose declaration contradicts their bytes.
std::string RussianPage(TTextEncoding encoding, const std::string& head = "") {
    return Iconv(Page(head, RussianText), IconvName(encoding));
}

// A page of nothing but a title, in encoding, with no declaration.
std::string TitlePage(std::string_view title, TTextEncoding encoding) {
    return Iconv("<html><head><title>" + std::string(title) + "</title></head></html>\n",
                 IconvName(encoding));
}

// The UTF-8 page with a byte of another encoding put in before its first
// occurrence of word.
std::string WithStray(std::string page, std::string_view word, std::string_view stray) {
    // The word must occur in the page: find would otherwise give npos, and insert throws
    // std::out_of_range for it. The page is taken by value, so the caller's text stays as it was.
    return page.insert(page.find(word), stray);
}

struct TDetectCase {
    std::string name;
    std::string bytes;
    TTextEncoding expected;
};

// Builds the shared table in one vector: hand-written cases first, then cases generated for each
// encoding. Their order carries no meaning, since each case is detected on its own.
std::vector<TDetectCase> DetectCases() {
    std::vector<TDetectCase> cases = {
        {"ASCII only counts as UTF-8", Page("", "plain text"), Utf8},
        {"valid UTF-8", Page("", RussianText), Utf8},
        {"UTF-8 with a byte-order mark", std::string(Bom) + Page("", RussianText), Utf8},
        {"a byte-order mark wins over bytes that are not UTF-8",
         std::string(Bom) + RussianPage(Windows1251), Utf8},
        {"valid UTF-8 wins over a declaration", Page(Meta("koi8-r"), RussianText), Utf8},
        {"Western text guessed as Windows-1252", Iconv(Page("", WesternText), "WINDOWS-1252"),
         Windows1252},
        {"a Latin-1 label means Windows-1252",
         Iconv(Page(Meta("ISO-8859-1"), WesternText), "WINDOWS-1252"), Windows1252},
        {"a declaration wins over the guess", RussianPage(Koi8R, Meta("windows-1251")),
         Windows1251},
        {"the http-equiv form wins over the guess", RussianPage(Cp866, HttpEquiv("koi8-r")), Koi8R},
        {"a declaration inside a comment does not count",
         RussianPage(Windows1251, "<!-- " + Meta("koi8-r") + " -->"), Windows1251},
        {"a content charset without http-equiv does not count",
         RussianPage(Windows1251, "<meta content=\"text/html; charset=koi8-r\">"), Windows1251},
        {"an attribute value that only looks like a meta does not count",
         RussianPage(Windows1251, "<link title='<meta charset=koi8-r>'>"), Windows1251},
        {"a declaration past the first 1024 bytes does not count",
         RussianPage(Windows1251, "<!--" + std::string(1100, ' ') + "-->" + Meta("koi8-r")),
         Windows1251},
        {"an unknown label is passed over", RussianPage(Koi8R, Meta("x-no-such")), Koi8R},
        {"a file ending inside a UTF-8 sequence is not UTF-8",
         Iconv(Page("", RussianText), "WINDOWS-1251") + "\xD0", Windows1251},
        {"a German title", TitlePage("Weitere Informationen über den Inhalt", Windows1252),
         Windows1252},
        {"a French title", TitlePage("Comment débuter avec Debian", Windows1252), Windows1252},
        {"a German title ending in ß", TitlePage("Die Datei ist zu groß.", Windows1252),
         Windows1252},
        // " è " reads in Windows-1251 as " и ", the Russian "and".
        {"an Italian title whose one accented letter stands alone",
         TitlePage("Il dispositivo %s è %s", Windows1252), Windows1252},
        {"a Russian title of one-letter words and a longer one",
         TitlePage("Сервер и клиент в сети", Windows1251), Windows1251},
        {"one stray Windows-1251 byte in a UTF-8 page",
         WithStray(Page("", RussianText), "Широкая", "\xB9"), Utf8},

        {"Windows-1251 bytes beat a declaration of UTF-8", RussianPage(Windows1251, Meta("utf-8")),
         Windows1251},
        {"a UTF-8 page with a stray byte keeps its declaration of UTF-8",
         WithStray(Page(Meta("utf-8"), RussianText), "Широкая", "\xB9"), Utf8},
        {"plain ASCII declared UTF-8", Page(Meta("utf-8"), "Hello"), Utf8},
        {"a character of chance UTF-8 does not gainsay a declaration",
         Iconv(Page(Meta("cp866"), "раб"), "CP866"), Cp866},
    };
    // Plain ASCII cannot gainsay a declaration: what is typed into the page
    // later goes in as it says.
    for (const TTextEncoding encoding : AllEncodings) {
        const std::string name(EncodingName(encoding));
        // The page is pure ASCII, so the same bytes serve for each encoding and no conversion is
        // needed; the label is the only evidence.
        cases.push_back({"plain ASCII declared " + name,
                         "<html><head><meta charset=\"" + name + "\"></head>\n<p>Hello</p>\n",
                         encoding});
    }
    // The four Cyrillic encodings give the same letters different bytes, so a short title has to
    // be told apart by letters alone. Two titles in four encodings make eight cases.
    for (const TTextEncoding encoding : {Windows1251, Koi8R, Cp866, Iso8859_5}) {
        const std::string name(EncodingName(encoding));
        cases.push_back({"a Bulgarian title in " + name,
                         TitlePage("Ако за ФАЙЛ е използвано", encoding), encoding});
        cases.push_back(
            {"a Russian title in " + name, TitlePage("Справка по командам", encoding), encoding});
    }
    // The same page three times per encoding: without a label, with a meta charset and with
    // http-equiv. The answer must not depend on which evidence is there.
    for (const TTextEncoding encoding : {Windows1251, Koi8R, Cp866, Iso8859_5}) {
        const std::string name(EncodingName(encoding));
        cases.push_back({name + " guessed", RussianPage(encoding), encoding});
        cases.push_back({name + " declared", RussianPage(encoding, Meta(name)), encoding});
        cases.push_back(
            {name + " declared by http-equiv", RussianPage(encoding, HttpEquiv(name)), encoding});
    }
    return cases;
}

TEST(EncodingDetection, FindsTheEncodingOfEachFile) {
    for (const TDetectCase& c : DetectCases()) {
        SCOPED_TRACE(c.name);
        // Names are compared instead of enum values, so a failure prints readable encodings.
        EXPECT_EQ(EncodingName(DetectEncoding(c.bytes)), EncodingName(c.expected));
    }
}

TEST(EncodingDetection, BytesFedInPiecesGiveTheWholeFilesAnswer) {
    for (const TDetectCase& c : DetectCases()) {
        SCOPED_TRACE(c.name);
        // A new detector for each case, because it gathers evidence from one Feed to the next. A
        // two-byte Cyrillic letter or a "<meta" may be cut between pieces, so the unfinished part
        // has to be carried over. The last piece may be shorter than three bytes, as substr stops
        // at the end.
        TEncodingDetector detector;
        // Three-byte pieces split UTF-8 sequences and the declaration alike.
        for (std::size_t at = 0; at < c.bytes.size(); at += 3)
            detector.Feed(std::string_view(c.bytes).substr(at, 3));
        EXPECT_EQ(EncodingName(detector.Result()), EncodingName(c.expected));
    }
}

// These cases ask for the declaration alone, without any guess from the text. An empty optional
// means that no usable declaration was found, which differs from finding UTF-8.
TEST(EncodingDetection, ReadsDeclarationsAsABrowserDoes) {
    const struct {
        const char* name;
        const char* head;
        std::optional<TTextEncoding> expected;
    } cases[] = {
        {"plain charset", "<meta charset=koi8-r>", Koi8R},
        {"case and blanks", "<META CharSet = ' Windows-1251 '>", Windows1251},
        {"content before http-equiv",
         "<meta content='text/html;charset=\"cp866\"' http-equiv=content-type>", Cp866},
        {"the first of two metas", "<meta charset=iso-8859-5><meta charset=koi8-r>", Iso8859_5},
        {"a meta without a charset is passed", "<meta name=x><meta charset=koi8-r>", Koi8R},
        {"a repeated attribute keeps its first value", "<meta charset=koi8-r charset=cp866>",
         Koi8R},
        {"no meta", "<html><head><title>x</title>", std::nullopt},
        {"a cut tag", "<meta charset=\"koi8-r", std::nullopt},
        {"a processing instruction", "<?xml encoding='koi8-r'?>", std::nullopt},
        {"a UTF-16 label means UTF-8", "<meta charset=utf-16>", Utf8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DeclaredEncoding(c.head), c.expected);
    }
}

TEST(TextEncoding, TypedTextBecomesTheEncodingsBytes) {
    // The Windows-1251 case with byte FF is written as two literals because a hex escape takes
    // every hex digit that follows, and "b" is one.
    const struct {
        TTextEncoding encoding;
        std::string_view typed;
        std::string stored;
    } cases[] = {
        {Utf8, "Мир é €", "Мир é €"},
        {Windows1251, "Мир", Iconv("Мир", "WINDOWS-1251")},
        {Koi8R, "Мир", Iconv("Мир", "KOI8-R")},
        {Cp866, "Мир", Iconv("Мир", "CP866")},
        {Iso8859_5, "Мир", Iconv("Мир", "ISO-8859-5")},
        {Windows1252, "é", Iconv("é", "WINDOWS-1252")},
        {Windows1251, "€", "\x88"},
        {Windows1252, "€", "\x80"},
        // What the encoding cannot hold goes in as a character reference.
        {Windows1251, "é", "&#233;"},
        {Koi8R, "a€b", "a&#8364;b"},
        {Cp866, "é", "&#233;"},
        {Iso8859_5, "Мир😀", Iconv("Мир", "ISO-8859-5") + "&#128512;"},
        {Windows1252, "Мир", "&#1052;&#1080;&#1088;"},
        {Windows1251,
         "a\xFF"
         "b",
         "a&#65533;b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(EncodingName(c.encoding)) + " " + std::string(c.typed));
        // References are decimal code points: é is U+00E9, hence 233, and 😀 is U+1F600, hence
        // 128512. A typed byte that is not UTF-8 counts as U+FFFD, or 65533, which Windows-1251
        // cannot hold either. The euro sign shows that one character may have different bytes:
        // 0x88 in Windows-1251, 0x80 in Windows-1252.
        EXPECT_EQ(EncodeUtf8(c.encoding, c.typed), c.stored);
    }
}

// iconv's answer for one byte: its character as UTF-8, or nothing.
std::optional<std::string> IconvByte(unsigned char byte, const std::string& from) {
    const iconv_t converter = iconv_open("UTF-8", from.c_str());
    char in[1] = {static_cast<char>(byte)};
    // Eight bytes are ample, since one character takes at most four in UTF-8.
    char out[8] = {};
    // iconv moves these pointers and lowers the two counts as it works, so it gets copies and the
    // arrays keep their own start.
    char* inAt = in;
    char* outAt = out;
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    const std::size_t done = iconv(converter, &inAt, &inLeft, &outAt, &outLeft);
    iconv_close(converter);
    // iconv reports failure as -1 cast to an unsigned size; here that means the byte stands for no
    // character in this encoding.
    if (done == static_cast<std::size_t>(-1)) return std::nullopt;
    // The bytes written are the room given less the room left: for a Cyrillic letter 8 - 6 = 2.
    return std::string(out, sizeof out - outLeft);
}

TEST(TextEncoding, EveryByteDecodesAsIconvSaysAndEncodesBack) {
    for (const TTextEncoding encoding : AllEncodings) {
        // A lone byte from 0x80 up is no character in UTF-8, so a byte-by-byte comparison fits
        // single-byte encodings only.
        if (!IsSingleByte(encoding)) continue;
        for (int byte = 0; byte < 256; ++byte) {
            SCOPED_TRACE(std::string(EncodingName(encoding)) + " byte " + std::to_string(byte));
            const std::string bytes(1, static_cast<char>(byte));
            const std::optional<std::string> expected = IconvByte(byte, IconvName(encoding));
            // A byte without a character decodes to the replacement character, so one bad byte
            // does not drop out of the text unseen.
            EXPECT_EQ(DecodeToUtf8(encoding, bytes), expected.value_or("\uFFFD"));
            // The way back is checked only for bytes that have a character. U+FFFD does not tell
            // which byte it came from, so an undefined byte cannot be restored from it.
            if (expected) {
                EXPECT_EQ(EncodeUtf8(encoding, *expected), bytes);
            }
        }
    }
}

TEST(TextEncoding, ByteZeroIsUPlus0000InEveryEncoding) {
    for (const TTextEncoding encoding : AllEncodings) {
        SCOPED_TRACE(EncodingName(encoding));
        // The optional holds a zero character, which must not be confused with an empty optional
        // meaning "no character".
        EXPECT_EQ(DecodeByte(encoding, 0), std::optional<char32_t>(U'\0'));
        // The length 3 is given because a string built from the bare literal would stop at the
        // zero byte and hold just "a".
        EXPECT_EQ(DecodeToUtf8(encoding, std::string("a\0b", 3)), std::string("a\0b", 3));
    }
    EXPECT_EQ(DecodeByte(Windows1251, 0x98), std::nullopt) << "a byte for nothing stays one";
}

TEST(TextEncoding, RecodesBetweenDocumentsOfTwoEncodings) {
    // ё is included because in both KOI8-R and Windows-1251 it lies apart from the other letters,
    // where a conversion by ranges would miss it.
    const std::string koi = Iconv("Мир, ёж", "KOI8-R");
    EXPECT_EQ(Recode(koi, Koi8R, Koi8R), koi) << "bytes of the same encoding stay as they are";
    EXPECT_EQ(Recode(koi, Koi8R, Windows1251), Iconv("Мир, ёж", "WINDOWS-1251"));
    EXPECT_EQ(Recode(koi, Koi8R, Utf8), "Мир, ёж");
    EXPECT_EQ(Recode(Iconv("Déjà", "WINDOWS-1252"), Windows1252, Utf8), "Déjà");
    // Only the character the target lacks becomes a reference; the letters around it are still
    // converted to single bytes.
    EXPECT_EQ(Recode("Мир, é", Utf8, Windows1251), Iconv("Мир, ", "WINDOWS-1251") + "&#233;");
}

TEST(TextEncoding, LabelsAsBrowsersReadThem) {
    // Blanks around a label and its letter case do not matter, and aliases such as "latin1" lead
    // to an encoding with another name. A label for an unsupported encoding gives nothing.
    EXPECT_EQ(EncodingOfLabel(" Windows-1251 "), Windows1251);
    EXPECT_EQ(EncodingOfLabel("KOI8-R"), Koi8R);
    EXPECT_EQ(EncodingOfLabel("IBM866"), Cp866);
    EXPECT_EQ(EncodingOfLabel("latin1"), Windows1252);
    EXPECT_EQ(EncodingOfLabel("shift_jis"), std::nullopt);
    for (const TTextEncoding encoding : AllEncodings)
        EXPECT_EQ(EncodingOfLabel(EncodingName(encoding)), encoding) << EncodingName(encoding);
}

// Expects bare LF line ends: "a\nb" becomes "a\r\nb", but a CR LF already present would become CR
// CR LF.
std::string CrLf(const std::string& text) {
    std::string result;
    for (const char c : text) result += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return result;
}

TEST(EncodedFiles, OpenThenSaveWritesTheSameBytes) {
    TTempFolder folder;
    for (const TTextEncoding encoding : AllEncodings) {
        // Windows-1252 has no Cyrillic letters, so the Russian text could not be converted to it.
        const std::string_view text = encoding == Windows1252 ? WesternText : RussianText;
        const std::string body = Iconv(Page("", text), IconvName(encoding));
        std::vector<std::pair<std::string, std::string>> files = {
            {"LF", body},
            {"CR LF", CrLf(body)},
        };
        // The mark is the UTF-8 form of U+FEFF, so it is added to the UTF-8 file alone.
        if (encoding == Utf8) files.push_back({"byte-order mark", std::string(Bom) + body});
        for (const auto& [name, bytes] : files) {
            SCOPED_TRACE(std::string(EncodingName(encoding)) + ", " + name);
            WriteBytes(folder / "in.html", bytes);
            TLineStore store;
            store.LoadFile(folder / "in.html");
            EXPECT_EQ(EncodingName(store.Encoding()), EncodingName(encoding));
            store.SaveFile(folder / "out.html");
            // Saving ends the last line too, so the bytes come back unchanged only if the body
            // already ends with a line end.
            EXPECT_EQ(ReadBytes(folder / "out.html"), bytes);
        }
    }
}

// Loading finds the encoding from the bytes as the reader reads them: bytes
// behind a long line, in later buffers, or at the very end must all be seen.
TEST(EncodedFiles, LoadingSeesEveryByteOfTheFile) {
    // Each line carries the length so far as its number, and the loop runs past three buffers, so
    // the Russian page behind it comes in a later read.
    std::string manyShortLines;
    while (manyShortLines.size() < 3 * TTextFileReader::InitialBufferSize)
        manyShortLines += "<p>line " + std::to_string(manyShortLines.size()) + "</p>\r\n";
    std::string longUtf8;
    while (longUtf8.size() < 5 * TTextFileReader::InitialBufferSize)
        longUtf8 += Page("", RussianText);
    const struct {
        const char* name;
        std::string bytes;
        TTextEncoding expected;
    } cases[] = {
        {"behind a line longer than the buffer",
         std::string(300000, 'x') + "\n" + RussianPage(Windows1251), Windows1251},
        {"behind more short lines than a buffer holds", manyShortLines + RussianPage(Koi8R), Koi8R},
        {"long UTF-8", longUtf8, Utf8},
    };
    // The first list must load as UTF-8, the second must not. Both put their few telling bytes
    // among a mass of ASCII, where a missed byte would change the answer.
    std::vector<std::pair<std::string, std::string>> utf8Files, notUtf8Files;
    // A long line is read in steps and checked in pieces: a character may
    // straddle either boundary, and an unfinished one may end either. Only a
    // file of more than a megabyte is read in steps to its end.
    for (std::size_t boundary = TTextFileReader::InitialBufferSize; boundary <= 300000;
         boundary *= 2) {
        // Four start positions move a four-byte character over the boundary: from boundary - 3,
        // with three bytes before it and one behind, to boundary, where it starts just behind.
        for (std::size_t at = boundary - 3; at <= boundary; ++at) {
            const std::string before(at, 'x'), after(1100000, 'y');
            const std::string name = "at " + std::to_string(at);
            utf8Files.push_back({name, before + "\xF0\x9F\x98\x80" + after});
            // The first three of the four bytes are followed by "y", which cannot continue the
            // character.
            notUtf8Files.push_back({name, before + "\xF0\x9F\x98" + after});
            // CF would start a two-byte character, but F0 is no continuation byte, so the sequence
            // breaks at once.
            notUtf8Files.push_back({name + " in CP1251", before + "\xCF\xF0\xE8" + after});
        }
    }
    TTempFolder folder;
    // Each call overwrites the same file and loads it into a new store, so no encoding is carried
    // over from the case before.
    auto loadedEncoding = [&folder](const std::string& bytes) {
        WriteBytes(folder / "f", bytes);
        TLineStore store;
        store.LoadFile(folder / "f");
        return store.Encoding();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EncodingName(loadedEncoding(c.bytes)), EncodingName(c.expected));
    }
    for (const auto& [name, bytes] : utf8Files) {
        SCOPED_TRACE(name);
        EXPECT_EQ(loadedEncoding(bytes), Utf8);
    }
    for (const auto& [name, bytes] : notUtf8Files) {
        SCOPED_TRACE(name);
        // No valid character of several bytes stands beside the broken ones, unlike in the
        // stray-byte pages of DetectCases, which stay UTF-8. Which other encoding is chosen is
        // left open.
        EXPECT_NE(loadedEncoding(bytes), Utf8);
    }
    // More Windows-1251 text than the stray-byte rule lets a UTF-8 file hold.
    std::string windows1251;
    while (windows1251.size() < longUtf8.size() / 2) windows1251 += RussianPage(Windows1251);
    EXPECT_NE(loadedEncoding(longUtf8 + windows1251), Utf8) << "Windows-1251 text at the end";
}

}  // namespace
