#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <string>
#include <vector>

#include "Clipboard.h"
#include "DocumentInvariants.h"
#include "EncodedTexts.h"
#include "HTMLHighlighter.h"
#include "KeyScript.h"
#include "TempFolder.h"

namespace {

using enum TTextEncoding;

// A file of each encoding, made by iconv: its first line and a second one.
struct TEncodedFile {
    TTextEncoding encoding;
    std::string prefix;  // bytes before the first line's text, such as a BOM
    const char* firstLine;
};

const TEncodedFile Files[] = {
    {Utf8, "", "<p title=\"Мир\">Привет, мир — ёж</p>"},
    {Utf8, "\xEF\xBB\xBF", "<p>Привет, мир — ёж</p>"},
    {Windows1251, "", "<p title=\"Мир\">Привет, мир — ёж №1</p>"},
    {Koi8R, "", "<p title=\"Мир\">Привет, мир ёж</p>"},
    {Cp866, "", "<p title=\"Мир\">Привет, мир ёж №1</p>"},
    {Iso8859_5, "", "<p title=\"Мир\">Привет, мир ёж №1</p>"},
    {Windows1252, "", "<p title=\"Café\">Déjà vu, naïve — œuvre €5</p>"},
};

std::string Name(const TEncodedFile& file) {
    return std::string(EncodingName(file.encoding)) + (file.prefix.empty() ? "" : " with a BOM");
}

// The file's bytes: its first line, then enough text of its own language
// for the encoding to be found without a declaration.
std::string BytesOf(const TEncodedFile& file) {
    const std::string_view prose = file.encoding == Windows1252 ? WesternText : RussianText;
    return file.prefix +
           Iconv(std::string(file.firstLine) + "\n<div>" + std::string(prose) + "</div>\n",
                 IconvName(file.encoding));
}

// An editing area holding one file opened from disk.
struct TOpened {
    explicit TOpened(const TEncodedFile& file) : bytes(BytesOf(file)) {
        WriteBytes(folder / "page.html", bytes);
        a.area.Model().LoadDocument(folder / "page.html");
        a.area.resize(900, 300);
    }

    // What painting draws of a line, run after run.
    QString Painted(int line) {
        QString drawn;
        a.area.OnPaintRun = [&](const TPaintedRun& run) {
            if (run.Line == line) drawn += run.Drawn;
        };
        a.area.viewport()->grab();
        a.area.OnPaintRun = nullptr;
        return drawn;
    }

    TTempFolder folder;
    std::string bytes;
    TKeyArea a{{}};
};

TEST(EncodedDocuments, OpenedFilesFindTheirEncodingAndPaintTheirCharacters) {
    THTMLHighlighter html(nullptr);
    for (const TEncodedFile& file : Files) {
        SCOPED_TRACE(Name(file));
        TOpened opened(file);
        opened.a.area.SetHighlighter(&html);
        EXPECT_EQ(EncodingName(opened.a.area.Lines().Encoding()), EncodingName(file.encoding));
        // A byte-order mark is no character of the text: nothing of it is
        // drawn.
        const QString expected = QString::fromUtf8(file.firstLine);
        EXPECT_EQ(opened.Painted(0), expected);
        EXPECT_EQ(opened.a.area.Buffer().Columns().Width(0), expected.size())
            << "one cell a character";
        opened.a.area.SetHighlighter(nullptr);
    }
}

// Since the byte-order mark is no character of the text, the caret never
// stands before it, Delete at the start takes the character after it, and a
// save writes it back.
TEST(EncodedDocuments, KeysAtTheStartOfAFileNeverTouchItsByteOrderMark) {
    TOpened opened(Files[1]);  // UTF-8 with a byte-order mark
    opened.a.Press("Ctrl+End Ctrl+Home Home Del");
    EXPECT_EQ(opened.a.area.Lines().GetLine(0), std::string(Files[1].firstLine).substr(1));
    opened.a.area.Model().SaveDocument(opened.folder / "page.html", "");
    EXPECT_EQ(ReadBytes(opened.folder / "page.html"),
              opened.bytes.substr(0, 3) + opened.bytes.substr(4));
}

// Each character of utf8 as an HTML numeric character reference.
std::string References(const char* utf8) {
    std::string references;
    for (const char32_t code : QString::fromUtf8(utf8).toUcs4())
        references += "&#" + std::to_string(static_cast<unsigned>(code)) + ";";
    return references;
}

TEST(EncodedDocuments, TypedTextIsStoredInTheDocumentsEncoding) {
    for (const TEncodedFile& file : Files) {
        SCOPED_TRACE(Name(file));
        TOpened opened(file);
        opened.a.Press("Ctrl+End [Мир é €]");
        std::string expected;
        for (const char* typed : {"Мир", " ", "é", " ", "€"}) {
            // What iconv cannot put into the encoding goes in as references.
            try {
                expected += Iconv(typed, IconvName(file.encoding));
            } catch (const std::runtime_error&) {
                expected += References(typed);
            }
        }
        const TLineStore& lines = opened.a.area.Lines();
        EXPECT_TRUE(lines.GetLine(lines.Count() - 1).ends_with(expected))
            << lines.GetLine(lines.Count() - 1);
        EXPECT_EQ(BrokenInvariant(opened.a.area.Model()), "");
    }
}

TEST(EncodedDocuments, TextFromAnInputMethodIsStoredInTheDocumentsEncoding) {
    TOpened opened(Files[3]);  // KOI8-R
    QInputMethodEvent event;
    event.setCommitString(QStringLiteral("ёЁ€"));
    QApplication::sendEvent(&opened.a.area, &event);
    EXPECT_EQ(opened.a.area.Lines().GetLine(0).substr(0, 9), Iconv("ёЁ", "KOI8-R") + "&#8364;");
}

TEST(EncodedDocuments, InputMethodsReadAndReplaceCharactersOfTheDocumentsEncoding) {
    TOpened opened(Files[3]);  // KOI8-R
    TEditArea& area = opened.a.area;
    opened.a.Press("End");
    const QString line = QString::fromUtf8(Files[3].firstLine);
    EXPECT_EQ(area.inputMethodQuery(Qt::ImSurroundingText).toString(), line);
    EXPECT_EQ(area.inputMethodQuery(Qt::ImCursorPosition).toInt(), line.size());

    // "</p>" ends the line: the input method replaces the "p" by "ж".
    QInputMethodEvent event;
    event.setCommitString(QStringLiteral("ж"), -2, 1);
    QApplication::sendEvent(&area, &event);
    EXPECT_EQ(area.Lines().GetLine(0), Iconv(line.chopped(2).toStdString() + "ж>", "KOI8-R"));
}

TEST(EncodedDocuments, SavedUneditedTheyKeepTheirBytesEditedOnlyTheEditedCharactersChange) {
    for (const TEncodedFile& file : Files) {
        SCOPED_TRACE(Name(file));
        TOpened opened(file);
        opened.a.area.Lines().SaveFile(opened.folder / "same.html");
        EXPECT_EQ(ReadBytes(opened.folder / "same.html"), opened.bytes);

        // The first line's closing "</p>" loses its last character but one.
        opened.a.Press("End Left Backspace");
        opened.a.area.Lines().SaveFile(opened.folder / "edited.html");
        std::string expected = opened.bytes;
        expected.erase(expected.find(">\n") - 1, 1);
        EXPECT_EQ(ReadBytes(opened.folder / "edited.html"), expected);
    }
}

TEST(EncodedDocuments, CopyGivesOtherProgramsUnicodeAndPasteInsideKeepsTheBytes) {
    for (const TEncodedFile& file : Files) {
        SCOPED_TRACE(Name(file));
        TOpened opened(file);
        opened.a.Press("Shift+End Ctrl+C");
        const std::string firstLine(opened.a.area.Lines().GetLine(0));
        const QString text = QApplication::clipboard()->mimeData()->text();
        EXPECT_EQ(text.endsWith(QString::fromUtf8(file.firstLine)), true) << text.toStdString();

        opened.a.Press("End Ctrl+V");
        EXPECT_EQ(opened.a.area.Lines().GetLine(0), firstLine + firstLine)
            << "a paste in the same document brings the very bytes";
    }
}

TEST(EncodedDocuments, APasteIntoAnotherEncodingBringsTheSameCharacters) {
    TOpened koi(Files[3]);
    koi.a.Press("Shift+End Ctrl+C");
    TOpened cp1251(Files[2]);
    cp1251.a.Press("Ctrl+V");
    const std::string recoded = Iconv(Files[3].firstLine, "WINDOWS-1251");
    EXPECT_EQ(cp1251.a.area.Lines().GetLine(0).substr(0, recoded.size()), recoded);

    // Another program's text arrives as Unicode.
    QApplication::clipboard()->setText(QStringLiteral("Мир €"));
    cp1251.a.Press("Ctrl+End Ctrl+V");
    const TLineStore& lines = cp1251.a.area.Lines();
    EXPECT_TRUE(lines.GetLine(lines.Count() - 1).ends_with(Iconv("Мир €", "WINDOWS-1251")));
    TOpened latin(Files[6]);
    latin.a.Press("Ctrl+End Ctrl+V");
    EXPECT_TRUE(latin.a.area.Lines()
                    .GetLine(latin.a.area.Lines().Count() - 1)
                    .ends_with("&#1052;&#1080;&#1088; \x80"));
}

TEST(EncodedDocuments, ANewDocumentIsUtf8) {
    TOpened opened(Files[2]);
    opened.a.area.Model().ClearDocument();
    EXPECT_EQ(opened.a.area.Lines().Encoding(), Utf8);
    opened.a.Press("[Мир]");
    EXPECT_EQ(opened.a.area.Lines().GetLine(0), "Мир");
}

}  // namespace
