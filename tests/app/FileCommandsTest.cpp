#include <gtest/gtest.h>

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <string>
#include <vector>

#include "ProgramFixture.h"

namespace {

using Lines = std::vector<std::string>;

TEST(NewCommand, OnAnEmptyDocumentChangesNothingAndNotifiesNobody) {
    TProgram program;
    program.Main().MenuItem3->trigger();
    ASSERT_EQ(program.Lines().Count(), 0);

    TStoreLog log(program.Lines());
    program.Main().MenuItem3->trigger();
    EXPECT_EQ(log.Entries(), std::vector<std::string>{});
    EXPECT_EQ(program.Lines().Count(), 0);
}

TEST(NewCommand, DiscardsTextAndHistoryButKeepsLineEndsAndTheOpenedFile) {
    TProgram program;
    const QString opened = program.Path("page.html");
    WriteFile(opened, "a\nb\n");
    program.Open.Answer(opened);
    program.Main().MenuItem4->trigger();
    TEditArea& area = *program.Main().EditArea1;
    area.ExecuteCommand(ecEditorBottom);
    area.ExecuteCommand(ecChar, "typed");

    program.Main().MenuItem3->trigger();
    EXPECT_EQ(program.Lines().Count(), 0);
    EXPECT_FALSE(area.Buffer().UndoHistory().CanUndo());
    EXPECT_EQ(area.Buffer().Caret(), (TBufferCoord{0, 0}));
    EXPECT_FALSE(program.Lines().CrLfLineEnds());

    program.Lines().Add("new");
    program.Main().MenuItem5->trigger();
    EXPECT_EQ(program.Save.Asks(), 0);
    EXPECT_EQ(ReadFile(opened), QByteArray("new\n"));
    EXPECT_TRUE(program.Errors.isEmpty());
}

struct LineEndCase {
    const char* Name;
    QByteArray File;
    Lines Loaded;
    QByteArray Saved;
};

TEST(OpenThenSave, WritesBackToTheOpenedFileWithoutADialogInItsLineEnds) {
    const LineEndCase cases[] = {
        {"LF", "a\nb\n", {"a", "b"}, "a\nb\nadded\n"},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}, "a\r\nb\r\nadded\r\n"},
        {"no final line end", "a\nb", {"a", "b"}, "a\nb\nadded\n"},
    };
    for (const LineEndCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProgram program;
        const QString path = program.Path("page.html");
        WriteFile(path, c.File);
        program.Open.Answer(path);
        program.Main().MenuItem4->trigger();
        EXPECT_EQ(LinesOf(program.Lines()), c.Loaded);

        program.Lines().Add("added");
        program.Main().MenuItem5->trigger();
        EXPECT_EQ(program.Save.Asks(), 0);
        EXPECT_EQ(ReadFile(path), c.Saved);
        EXPECT_EQ(program.Main().windowTitle(), QStringLiteral("Velmora 2009 Beta"));
        EXPECT_TRUE(program.Errors.isEmpty());
    }
}

TEST(SaveCommand, WithNoFileOpenedAsksEveryTimeStartingFromTheLastName) {
    TProgram program;
    const QString first = program.Path("first.html");
    const QString second = program.Path("second.html");
    program.Save.Answer(first);
    program.Save.Answer(second);
    program.Main().MenuItem5->trigger();
    program.Main().MenuItem5->trigger();

    EXPECT_EQ(program.Save.StartedFrom(), QStringList({QString(), first}));
    EXPECT_EQ(ReadFile(first), QByteArray("EditArea1\r\n"));
    EXPECT_EQ(ReadFile(second), QByteArray("EditArea1\r\n"));
    EXPECT_TRUE(program.Errors.isEmpty());
}

TEST(OpenCommand, CancelledForgetsTheOpenedFileSoSaveAsksAndMayBeCancelled) {
    TProgram program;
    const QString opened = program.Path("page.html");
    WriteFile(opened, "kept\n");
    program.Open.Answer(opened);
    program.Main().MenuItem4->trigger();
    program.Lines().Add("changed");

    program.Open.Answer({});
    program.Main().MenuItem4->trigger();
    EXPECT_EQ(program.Open.StartedFrom(), QStringList({QString(), opened}));
    EXPECT_TRUE(program.Main().OpenDialog1->FileName().isEmpty());
    EXPECT_EQ(LinesOf(program.Lines()), (Lines{"kept", "changed"}));

    program.Save.Answer({});
    program.Main().MenuItem5->trigger();
    EXPECT_EQ(program.Save.Asks(), 1);
    EXPECT_TRUE(program.Main().SaveDialog1->FileName().isEmpty());
    EXPECT_EQ(ReadFile(opened), QByteArray("kept\n"));
    EXPECT_TRUE(program.Errors.isEmpty());
}

TEST(SaveAsCommand, ReplacesAnExistingFileWithoutAsking) {
    TProgram program;
    const QString target = program.Path("old.html");
    WriteFile(target, "a much longer old content\r\nover two lines\r\n");
    program.Save.Answer(target);
    program.Main().MenuItem6->trigger();
    EXPECT_EQ(ReadFile(target), QByteArray("EditArea1\r\n"));
    EXPECT_TRUE(program.Errors.isEmpty());
}

TEST(SaveAsCommand, LeavesTheOpenedFileSoSaveWritesThereAgain) {
    TProgram program;
    const QString opened = program.Path("opened.html");
    const QString copy = program.Path("copy.html");
    WriteFile(opened, "a\n");
    program.Open.Answer(opened);
    program.Main().MenuItem4->trigger();
    program.Save.Answer(copy);
    program.Main().MenuItem6->trigger();

    program.Lines().Add("b");
    program.Main().MenuItem5->trigger();
    EXPECT_EQ(program.Save.Asks(), 1);
    EXPECT_EQ(ReadFile(opened), QByteArray("a\nb\n"));
    EXPECT_EQ(ReadFile(copy), QByteArray("a\n"));
    EXPECT_EQ(program.Main().OpenDialog1->FileName(), opened);
}

TEST(OpenCommand, ATypedNameOfAMissingFileIsReportedAndTheDocumentKept) {
    TProgram program;
    const QString missing = program.Path("missing.html");
    program.Open.Answer(missing);
    program.Main().MenuItem4->trigger();
    EXPECT_EQ(program.Errors,
              QStringList{QStringLiteral("Unable to open file \"%1\"").arg(missing)});
    EXPECT_EQ(LinesOf(program.Lines()), Lines{"EditArea1"});
}

// The window never shows a file name: after a failed Open the user still
// sees the old document, and a Save without a dialog would put it into the
// file that failed to open.
TEST(OpenCommand, FailedForgetsTheNameSoSaveAsksAndTheOldFileIsLeftAlone) {
    TProgram program;
    const QString opened = program.Path("opened.html");
    const QString missing = program.Path("missing.html");
    WriteFile(opened, "a\n");
    program.Open.Answer(opened);
    program.Main().MenuItem4->trigger();
    program.Open.Answer(missing);
    program.Main().MenuItem4->trigger();
    ASSERT_EQ(program.Errors.size(), 1);
    EXPECT_TRUE(program.Main().OpenDialog1->FileName().isEmpty());

    program.Save.Answer({});
    program.Main().MenuItem5->trigger();
    EXPECT_EQ(program.Save.Asks(), 1);
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(ReadFile(opened), QByteArray("a\n"));
}

TEST(SaveAsCommand, IntoAFolderThatDoesNotExistIsReported) {
    TProgram program;
    const QString target = program.Path("no-such-folder/page.html");
    program.Save.Answer(target);
    program.Main().MenuItem6->trigger();
    EXPECT_EQ(program.Errors,
              QStringList{QStringLiteral("Unable to create file \"%1\"").arg(target)});
    EXPECT_EQ(LinesOf(program.Lines()), Lines{"EditArea1"});
}

}  // namespace

namespace {

Qt::CursorShape CursorNow() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

TEST(OpenCommand, ShowsTheWaitPointerWhileTheFileLoads) {
    TProgram program;
    const QString opened = program.Path("page.html");
    WriteFile(opened, "a\nb\n");
    std::vector<Qt::CursorShape> seen;
    const TLineStore::TChangeEvent passOn = program.Lines().OnChange;
    program.Lines().OnChange = [&](const TTextChange& change) {
        if (change.Kind == TTextChange::Added) seen.push_back(CursorNow());
        passOn(change);
    };
    program.Open.Answer(opened);
    program.Main().MenuItem4->trigger();
    program.Lines().OnChange = passOn;
    ASSERT_FALSE(seen.empty());
    for (Qt::CursorShape shape : seen) EXPECT_EQ(shape, Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the pointer is back once loaded";
}

}  // namespace
