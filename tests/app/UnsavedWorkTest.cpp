#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <vector>

#include "ModalAnswer.h"
#include "ProgramFixture.h"
#include "UnsavedWork.h"

// The unsaved text of the main window outlives any ending: written out a
// second after an edit, offered at the next start, retired by a save.

namespace {

using Lines = std::vector<std::string>;

// The recovery folder of this test run starts empty for each test.
class UnsavedWork : public ::testing::Test {
  protected:
    void SetUp() override { QDir(TUnsavedWork::FolderPath()).removeRecursively(); }
    void TearDown() override { QDir(TUnsavedWork::FolderPath()).removeRecursively(); }
};

void Type(TProgram& program, const std::string& text) {
    TEditArea& area = *program.Main().EditArea1;
    const TBufferCoord caret = area.Buffer().Caret();
    area.ReplaceRange(caret, caret, text);
}

// Waits for the record to be written out, as a second of no typing does.
void WaitForTheRecord() { QTest::qWait(TUnsavedWork::FlushDelayMs + 300); }

// Starts the program again and answers each restore question with yes or
// no in turn; returns the questions' texts.
QStringList StartAgain(TProgram& program, const std::vector<bool>& answers) {
    QStringList asked;
    for (const bool yes : answers) {
        TModalAnswer answer(AnswerAs<QMessageBox>([&, yes](QMessageBox& box) {
            asked.append(box.text());
            box.button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        }));
        program.Main().OfferUnsavedWork();
        if (!answer.Answered()) break;
    }
    return asked;
}

TEST_F(UnsavedWork, AStartWithNothingLeftBehindAsksNothingAndMakesNothing) {
    TProgram program;
    EXPECT_TRUE(StartAgain(program, {true}).isEmpty());
    EXPECT_FALSE(QDir(TUnsavedWork::FolderPath()).exists());
}

TEST_F(UnsavedWork, TextTypedASecondBeforeTheProgramEndedComesBackAtTheNextStart) {
    {
        TProgram program;
        program.Main().MenuItem3->trigger();
        Type(program, "<p>\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\n</p>");
        WaitForTheRecord();
    }
    TProgram program;
    const QStringList asked = StartAgain(program, {true});
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("без имени"))) << asked[0].toStdString();
    EXPECT_EQ(LinesOf(program.Lines()),
              (Lines{"<p>\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "</p>"}));
    EXPECT_EQ(program.Main().EditArea1->Buffer().Caret(), (TBufferCoord{1, 4}));
}

TEST_F(UnsavedWork, NewOverUnsavedTextKeepsItForTheNextStartAndDecliningDiscardsIt) {
    {
        TProgram program;
        program.Main().MenuItem3->trigger();
        Type(program, "draft");
        program.Main().MenuItem3->trigger();
    }
    {
        TProgram program;
        ASSERT_EQ(StartAgain(program, {false}).size(), 1);
        EXPECT_EQ(LinesOf(program.Lines()), Lines{"EditArea1"}) << "declined, nothing changes";
    }
    TProgram program;
    EXPECT_TRUE(StartAgain(program, {true}).isEmpty()) << "a declined record is gone";
}

TEST_F(UnsavedWork, ASaveRetiresTheRecordAndTheRestoredTextNamesItsOwnFile) {
    QString page;
    {
        TProgram program;
        page = program.Path(QStringLiteral("page.html"));
        WriteFile(page, "<html>\n");
        program.Open.Answer(page);
        program.Main().MenuItem4->trigger();
        Type(program, "x");
        WaitForTheRecord();
        program.Main().MenuItem5->trigger();
        ASSERT_EQ(ReadFile(page), "x<html>\n");
        Type(program, "y");
        WaitForTheRecord();
    }
    TProgram program;
    const QStringList asked = StartAgain(program, {true, true});
    ASSERT_EQ(asked.size(), 1) << "the record of the saved text was retired";
    EXPECT_TRUE(asked[0].contains(page)) << asked[0].toStdString();
    EXPECT_EQ(LinesOf(program.Lines()), Lines{"xy<html>"});
    EXPECT_EQ(program.Main().EditArea1->Model().OwnFile(), page.toStdString());
}

// The record knows the own file as the document last saw it: a restored
// text is saved over it without a question, unless another program changed
// the file while the program was gone.
TEST_F(UnsavedWork, ARestoredTextAsksBeforeSavingOnlyOverAFileChangedMeanwhile) {
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "changed meanwhile" : "untouched");
        const QTemporaryDir folder;
        const QString page = folder.filePath(QStringLiteral("page.html"));
        {
            TProgram program;
            WriteFile(page, "<html>\n");
            program.Open.Answer(page);
            program.Main().MenuItem4->trigger();
            Type(program, "x");
            WaitForTheRecord();
        }
        if (changed) WriteFile(page, "<p>another program's</p>\n");
        TProgram program;
        ASSERT_EQ(StartAgain(program, {true}).size(), 1);
        if (changed) program.Overwrite.Answer(true);
        program.Main().MenuItem5->trigger();
        EXPECT_EQ(program.Overwrite.Asked().size(), changed ? 1 : 0);
        EXPECT_EQ(ReadFile(page), "x<html>\n");
    }
}

// A save in place cut short by a kill left the file's old bytes kept in the
// recovery folder: the next start offers them as the document, and once they
// are in a record of their own the kept copy goes.
TEST_F(UnsavedWork, TheOldTextOfASaveCutShortIsOfferedAndKeptInARecord) {
    QString page;
    {
        TProgram program;
        page = program.Path(QStringLiteral("page.html"));
        WriteFile(page, "<p>half written");
        QDir().mkpath(TUnsavedWork::FolderPath());
        const QString kept = TUnsavedWork::FolderPath() + QStringLiteral("/0123456789abcdef");
        WriteFile(kept + QStringLiteral(".old"), "<p>old text</p>\r\n");
        WriteFile(kept + QStringLiteral(".path"), page.toLocal8Bit() + QByteArray(1, '\0'));
        const QStringList asked = StartAgain(program, {true});
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].contains(page)) << asked[0].toStdString();
        EXPECT_EQ(LinesOf(program.Lines()), Lines{"<p>old text</p>"});
        EXPECT_TRUE(program.Lines().CrLfLineEnds());
        EXPECT_EQ(program.Main().EditArea1->Model().OwnFile(), page.toStdString());
        EXPECT_FALSE(QFile::exists(kept + QStringLiteral(".old"))) << "kept in a record now";
    }
    TProgram program;
    ASSERT_EQ(StartAgain(program, {true}).size(), 1) << "the record of the old text";
    EXPECT_EQ(LinesOf(program.Lines()), Lines{"<p>old text</p>"});
}

// A record that cannot be written turns recovery off with one notice;
// editing goes on.
TEST_F(UnsavedWork, ARecordThatCannotBeWrittenIsToldOnceAndEditingGoesOn) {
    QDir().mkpath(QFileInfo(TUnsavedWork::FolderPath()).path());
    WriteFile(TUnsavedWork::FolderPath(), "a file where the folder should be");
    TProgram program;
    program.Main().MenuItem3->trigger();
    QStringList told;
    {
        TModalAnswer answer(AnswerAs<QMessageBox>([&](QMessageBox& box) {
            told.append(box.text());
            box.button(QMessageBox::Ok)->click();
        }));
        Type(program, "a");
        QTest::qWait(100);
    }
    Type(program, "b");
    WaitForTheRecord();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("восстановление после сбоя выключено")));
    EXPECT_EQ(LinesOf(program.Lines()), Lines{"ab"});
    QFile::remove(TUnsavedWork::FolderPath());
}

}  // namespace
