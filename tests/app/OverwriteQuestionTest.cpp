/*
 * Runs Save on a file that changed on disk after it was opened, and answers the question that
 * follows in four ways. Each case starts a program, opens the page, rewrites it from outside and
 * then saves; the answer checks the box and closes it while Save waits. The bytes left in the file
 * tell whether Save wrote.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QMessageBox>
#include <QTest>
#include <functional>

#include "ModalAnswer.h"
#include "OverwriteQuestion.h"
#include "ProgramFixture.h"

namespace {

// One way of answering; Written says whether the document should replace what is on disk.
struct AnswerCase {
    const char* Name;
    std::function<void(QMessageBox&)> Answer;
    bool Written;
};

// The program's own box, asked by Save after another program rewrote the
// opened file: only a click on yes writes over what that program wrote.
TEST(OverwriteQuestion, NamesTheFileInRussianAndOnlyYesWritesOverIt) {
    // Enter and Escape must count as no, so a stray key cannot overwrite the file.
    const AnswerCase cases[] = {
        {"yes", [](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); }, true},
        {"no", [](QMessageBox& box) { box.button(QMessageBox::No)->click(); }, false},
        {"Enter", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, false},
        {"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, false},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProgram program;
        SetOverwriteAsker(nullptr);
        const QString page = program.Path("page.html");
        WriteFile(page, "a\n");
        program.Open.Answer(page);
        program.Main().MenuItem4->trigger();
        // Has to come between opening and saving, or there would be no change to ask about.
        WriteFile(page, "their text\n");

        TModalAnswer answer(AnswerAs<QMessageBox>([&](QMessageBox& box) {
            EXPECT_EQ(box.windowTitle(), QStringLiteral("Velmora 2009 Beta"));
            EXPECT_EQ(box.icon(), QMessageBox::Warning);
            EXPECT_EQ(box.text(),
                      QStringLiteral("Другая программа изменила, заменила или удалила файл с тех "
                                     "пор, как его открыли или сохранили:\n%1\n\nВсё равно "
                                     "сохранить документ в этот файл?")
                          .arg(page));
            EXPECT_EQ(box.standardButtons(), QMessageBox::Yes | QMessageBox::No);
            EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Да"));
            EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("&Нет"));
            EXPECT_EQ(box.parentWidget(), Form1);
            c.Answer(box);
        }));
        program.Main().MenuItem5->trigger();
        EXPECT_TRUE(answer.Answered());
        // After yes the file holds the document's a again; otherwise the outside text stays. The
        // document itself keeps a in all four cases.
        EXPECT_EQ(ReadFile(page), QByteArray(c.Written ? "a\n" : "their text\n"));
        EXPECT_EQ(LinesOf(program.Lines()), std::vector<std::string>{"a"});
        EXPECT_TRUE(program.Errors.isEmpty());
    }
}

}  // namespace
