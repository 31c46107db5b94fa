#include <gtest/gtest.h>

#include <QAction>
#include <string>
#include <vector>

#include "DocumentText.h"
#include "ProgramFixture.h"

// Open and Save As with an encoding chosen in their dialogs.

namespace {

using Lines = std::vector<std::string>;

// "Привет" in Windows-1251.
const QByteArray PrivetWindows1251 = "\xCF\xF0\xE8\xE2\xE5\xF2";

void OpenFile(TProgram& program, const QString& path, std::optional<TTextEncoding> encoding) {
    program.Open.Answer(path, encoding);
    program.Main().MenuItem4->trigger();
}

void SaveAs(TProgram& program, const QString& path, TTextEncoding encoding) {
    program.Save.Answer(path, encoding);
    program.Main().MenuItem6->trigger();
}

void Save(TProgram& program) { program.Main().MenuItem5->trigger(); }

TEditArea& Area(TProgram& program) { return *program.Main().EditArea1; }

// The first line as the document holds it: a byte-order mark is no part of it.
std::string FirstLine(const QByteArray& bytes) {
    QByteArray line = bytes.left(bytes.indexOf('\n'));
    if (line.startsWith("\xEF\xBB\xBF")) line.remove(0, 3);
    if (line.endsWith('\r')) line.chop(1);
    return line.toStdString();
}

QByteArray LineEndOf(const QByteArray& bytes) { return bytes.contains("\r\n") ? "\r\n" : "\n"; }

struct OpenCase {
    const char* Name;
    std::optional<TTextEncoding> Chosen;
    TTextEncoding Read;
    // The first line as the editor shows it.
    const char* Shown;
};

// The bytes stay as the file holds them; only how they read changes, so a
// wrong guess is undone by opening the file again with the right encoding.
TEST(OpenWithEncoding, ReadsTheBytesInTheChosenEncodingOrInTheOneFound) {
    const OpenCase cases[] = {
        {"Автоопределение finds Windows-1251", std::nullopt, TTextEncoding::Windows1251,
         "<p>Привет</p>"},
        {"KOI8-R chosen", TTextEncoding::Koi8R, TTextEncoding::Koi8R, "<p>оПХБЕР</p>"},
        {"UTF-8 chosen for bytes that are not UTF-8", TTextEncoding::Utf8, TTextEncoding::Utf8,
         "<p>\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD</p>"},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProgram program;
        const QString page = program.Path("page.html");
        const QByteArray bytes = "<p>" + PrivetWindows1251 + "</p>\n<p>2</p>\n";
        WriteFile(page, bytes);
        OpenFile(program, page, c.Chosen);
        ASSERT_TRUE(program.Errors.isEmpty());
        EXPECT_EQ(program.Lines().Encoding(), c.Read);
        EXPECT_EQ(program.Lines().GetLine(0), ("<p>" + PrivetWindows1251 + "</p>").toStdString());
        EXPECT_EQ(DocumentText(program.Lines().GetLine(0), program.Lines().Encoding()),
                  QString::fromUtf8(c.Shown));

        // Save writes the bytes back as they were read, whatever they meant.
        Save(program);
        EXPECT_EQ(ReadFile(page), bytes);
    }
}

TEST(OpenWithEncoding, EachOpenStartsFromAutodetectionAndKnowsTheDocumentsEncoding) {
    TProgram program;
    const QString page = program.Path("page.html");
    WriteFile(page, PrivetWindows1251 + "\n");
    OpenFile(program, page, TTextEncoding::Koi8R);
    OpenFile(program, page, std::nullopt);
    EXPECT_EQ(program.Open.StartEncodings(),
              (std::vector<std::optional<TTextEncoding>>{std::nullopt, std::nullopt}));
    EXPECT_EQ(program.Main().OpenDialog1->DocumentEncoding(), TTextEncoding::Koi8R);
    EXPECT_EQ(program.Lines().Encoding(), TTextEncoding::Windows1251);
}

struct RecodeCase {
    const char* Name;
    QByteArray File;
    std::optional<TTextEncoding> OpenedAs;
    TTextEncoding SavedAs;
    QByteArray Saved;
};

// A character the target cannot hold becomes a numeric character
// reference, which a browser shows as that character.
TEST(SaveAsWithEncoding, ConvertsTheTextAndTheDocumentGoesOnInTheNewEncoding) {
    const RecodeCase cases[] = {
        {"Cyrillic UTF-8 into Windows-1251", "<p>Привет</p>\n", std::nullopt,
         TTextEncoding::Windows1251, "<p>" + PrivetWindows1251 + "</p>\n"},
        {"the euro into KOI8-R", "цена 5€\n", std::nullopt, TTextEncoding::Koi8R,
         "\xC3\xC5\xCE\xC1 5&#8364;\n"},
        {"a Chinese character into Windows-1251", "中 и я\r\n", std::nullopt,
         TTextEncoding::Windows1251, "&#20013; \xE8 \xFF\r\n"},
        {"Windows-1251 into UTF-8", PrivetWindows1251 + "\n", TTextEncoding::Windows1251,
         TTextEncoding::Utf8, "Привет\n"},
        {"KOI8-R into CP866", "\xF0\xD2\xC9\xD7\xC5\xD4\n", TTextEncoding::Koi8R,
         TTextEncoding::Cp866, "\x8F\xE0\xA8\xA2\xA5\xE2\n"},
        // The byte-order mark is UTF-8's own.
        {"UTF-8 with a byte-order mark into Windows-1251", "\xEF\xBB\xBFПривет\n", std::nullopt,
         TTextEncoding::Windows1251, PrivetWindows1251 + "\n"},
        {"Windows-1251 read past a mark into UTF-8", "\xEF\xBB\xBF" + PrivetWindows1251 + "\n",
         TTextEncoding::Windows1251, TTextEncoding::Utf8, "\xEF\xBB\xBFПривет\n"},
    };
    for (const RecodeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProgram program;
        const QString opened = program.Path("opened.html");
        const QString target = program.Path("target.html");
        WriteFile(opened, c.File);
        OpenFile(program, opened, c.OpenedAs);
        Area(program).ExecuteCommand(ecEditorTop);
        Area(program).ExecuteCommand(ecChar, " ");
        Area(program).ExecuteCommand(ecDeleteLastChar);

        SaveAs(program, target, c.SavedAs);
        ASSERT_TRUE(program.Errors.isEmpty()) << program.Errors.join('\n').toStdString();
        EXPECT_EQ(ReadFile(target), c.Saved);
        EXPECT_EQ(ReadFile(opened), c.File);
        // The document is the file just written, as Open would read it.
        EXPECT_EQ(program.Lines().Encoding(), c.SavedAs);
        EXPECT_EQ(program.Lines().GetLine(0), FirstLine(c.Saved));
        EXPECT_FALSE(Area(program).Buffer().UndoHistory().CanUndo());

        // Its own file is the new one, which Save writes in the new encoding.
        const std::string zhe = DocumentBytes(QStringLiteral("ж"), c.SavedAs);
        program.Lines().Add(zhe);
        Save(program);
        EXPECT_EQ(program.Save.Asks(), 1);
        EXPECT_EQ(ReadFile(target), c.Saved + QByteArray::fromStdString(zhe) + LineEndOf(c.Saved));
    }
}

TEST(SaveAsWithEncoding, InTheSameEncodingKeepsTheDocumentAndItsHistory) {
    TProgram program;
    const QString opened = program.Path("opened.html");
    WriteFile(opened, PrivetWindows1251 + "\n");
    OpenFile(program, opened, std::nullopt);
    Area(program).ExecuteCommand(ecChar, "!");

    SaveAs(program, program.Path("copy.html"), TTextEncoding::Windows1251);
    EXPECT_EQ(program.Save.StartEncodings(),
              (std::vector<std::optional<TTextEncoding>>{TTextEncoding::Windows1251}));
    EXPECT_EQ(ReadFile(program.Path("copy.html")), "!" + PrivetWindows1251 + "\n");
    EXPECT_TRUE(Area(program).Buffer().UndoHistory().CanUndo());
    EXPECT_EQ(Area(program).Buffer().Caret(), (TBufferCoord{0, 1}));
}

TEST(SaveAsWithEncoding, ThatFailsLeavesTheDocumentItsEncodingAndItsHistory) {
    TProgram program;
    const QString opened = program.Path("opened.html");
    WriteFile(opened, "<p>Привет</p>\n");
    OpenFile(program, opened, std::nullopt);
    Area(program).ExecuteCommand(ecChar, "!");
    const Lines before = LinesOf(program.Lines());

    const QString target = program.Path("no-such-folder/page.html");
    SaveAs(program, target, TTextEncoding::Windows1251);
    EXPECT_EQ(program.Errors,
              QStringList{QStringLiteral("Unable to create file \"%1\"").arg(target)});
    EXPECT_EQ(LinesOf(program.Lines()), before);
    EXPECT_EQ(program.Lines().Encoding(), TTextEncoding::Utf8);
    EXPECT_TRUE(Area(program).Buffer().UndoHistory().CanUndo());

    // The document still belongs to the opened file, written in UTF-8.
    Save(program);
    EXPECT_EQ(ReadFile(opened), QByteArray("!<p>Привет</p>\n"));
}

}  // namespace
