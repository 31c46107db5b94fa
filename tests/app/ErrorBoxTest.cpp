#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>

#include "ChildProcess.h"
#include "ErrorBox.h"
#include "ErrorGuard.h"
#include "ModalAnswer.h"
#include "ProgramFixture.h"

namespace {

const QString Choices = QStringLiteral(
    "\r\rPress Ok to ignore and risk data corruption.\rPress Cancel to kill the program.");

struct TextCase {
    const char* Name;
    QString Message;
    QString Sentence;
};

TEST(ErrorBoxText, EndsTheMessageWithOneFullStopAndAddsTheChoices) {
    const TextCase cases[] = {
        {"full stop added", QStringLiteral("Stream read error"),
         QStringLiteral("Stream read error.")},
        {"full stop kept", QStringLiteral("Disk full."), QStringLiteral("Disk full.")},
        {"quote last", QStringLiteral("Unable to open file \"a.htm\""),
         QStringLiteral("Unable to open file \"a.htm\".")},
        {"other stops count not", QStringLiteral("Failed!"), QStringLiteral("Failed!.")},
        {"empty message", QString(), QStringLiteral(".")},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ErrorBoxText(c.Message), c.Sentence + Choices);
    }
}

// The program's box reports an error as the commands raise it.
class ErrorBox : public ::testing::Test {
  protected:
    ErrorBox() { SetErrorReporter(ShowErrorBox); }

    // Opens a file that does not exist, which raises an error.
    void OpenMissingFile() {
        fProgram.Open.Answer(Missing);
        fProgram.Main().MenuItem4->trigger();
    }

    TProgram fProgram;
    const QString Missing = fProgram.Path("missing.html");
};

TEST_F(ErrorBox, ShowsTheMissingFileWithTheTitleErrorIconOkAndCancel) {
    TModalAnswer answer(AnswerAs<QMessageBox>([this](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Velmora 2009 Beta"));
        EXPECT_EQ(box.icon(), QMessageBox::Critical);
        EXPECT_EQ(box.standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);
        // The message names them, so they keep their English words while
        // the rest of Qt speaks Russian.
        EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("OK"));
        EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Cancel"));
        EXPECT_EQ(box.text(), QStringLiteral("Unable to open file \"%1\".").arg(Missing) + Choices);
        EXPECT_EQ(box.parentWidget(), Form1);
        box.button(QMessageBox::Ok)->click();
    }));
    OpenMissingFile();
    EXPECT_TRUE(answer.Answered());
    EXPECT_EQ(LinesOf(fProgram.Lines()), std::vector<std::string>{"EditArea1"});
}

struct AnswerCase {
    const char* Scenario;
    int ExitCode;
    bool WentOn;
};

// Only a click on Cancel ends the program, at once; a reflex on Escape or
// the title bar must not take the user's unsaved text with it. Each runs in
// a child process, since a wrong answer ends the process.
TEST(ErrorBoxAnswers, CancelEndsTheProcessAtOnceEscapeAndTitleBarGoOn) {
    const AnswerCase cases[] = {
        {"error-box-cancel", KilledExitCode, false},
        {"error-box-escape", 0, true},
        {"error-box-title-bar", 0, true},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.Scenario);
        const TChildResult child = RunChild(QString::fromLatin1(c.Scenario));
        ASSERT_TRUE(child.Finished);
        EXPECT_FALSE(child.Crashed);
        EXPECT_EQ(child.ExitCode, c.ExitCode);
        EXPECT_TRUE(child.Output.startsWith(
            QStringLiteral("Unable to open file \"/nonexistent/missing.html\".\r\r")))
            << child.Output.toStdString();
        EXPECT_EQ(child.Output.contains(QStringLiteral("went on")), c.WentOn);
    }
}

}  // namespace
