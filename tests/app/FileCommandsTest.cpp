/*
 * Drives the New, Open, Save and Save As menu items of a whole program and checks the text, the
 * bytes on disk, the questions asked and the errors reported. A test sets the answer of a dialog
 * first, triggers the menu item, which asks and acts before trigger() returns, and then reads the
 * results back. What Save does depends on the commands before it in the same TProgram: whether the
 * document owns a file, and whether that file still looks as the document left it. Table cases
 * build a TProgram each, so that no case sees what another one did.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <string>
#include <vector>

#include "LocalName.h"
#include "ProgramFixture.h"

namespace {

using Lines = std::vector<std::string>;

// The answer has to be in place before the trigger, because the command asks for its name while
// trigger() runs. An empty path stands for a cancelled dialog.
void OpenFile(TProgram& program, const QString& path) {
    program.Open.Answer(path);
    program.Main().MenuItem4->trigger();
}

// Sets no answer, because Save asks for a name only while the document owns no file. A test that
// expects the question calls Save.Answer first.
void Save(TProgram& program) { program.Main().MenuItem5->trigger(); }

void SaveAs(TProgram& program, const QString& path) {
    program.Save.Answer(path);
    program.Main().MenuItem6->trigger();
}

TEST(NewCommand, OnAnEmptyDocumentChangesNothingAndNotifiesNobody) {
    TProgram program;
    // A program starts with the line "EditArea1" in its document, so one New is needed to reach
    // the empty state under test.
    program.Main().MenuItem3->trigger();
    ASSERT_EQ(program.Lines().Count(), 0);

    // Attached after the first New, so that the removal of the starting line is not among its
    // entries.
    TStoreLog log(program.Lines());
    program.Main().MenuItem3->trigger();
    EXPECT_EQ(log.Entries(), std::vector<std::string>{});
    EXPECT_EQ(program.Lines().Count(), 0);
}

TEST(NewCommand, DiscardsTextHistoryAndTheOwnFileButKeepsLineEnds) {
    TProgram program;
    const QString opened = program.Path("page.html");
    // The page has LF line ends while a program that has opened nothing saves with CR LF.
    // CrLfLineEnds() being false after New therefore shows a setting that was kept and not one
    // that was reset.
    WriteFile(opened, "a\nb\n");
    OpenFile(program, opened);
    TEditArea& area = *program.Main().EditArea1;
    // Typing at the bottom leaves an undo step and a caret away from the start, so both checks
    // after New have something to lose.
    area.ExecuteCommand(ecEditorBottom);
    area.ExecuteCommand(ecChar, "typed");

    program.Main().MenuItem3->trigger();
    EXPECT_EQ(program.Lines().Count(), 0);
    EXPECT_FALSE(area.Buffer().UndoHistory().CanUndo());
    EXPECT_EQ(area.Buffer().Caret(), (TBufferCoord{0, 0}));
    EXPECT_FALSE(program.Lines().CrLfLineEnds());

    // The new text is no longer the page's: Save asks, and a cancelled
    // dialog writes nothing anywhere.
    program.Lines().Add("new");
    program.Save.Answer({});
    Save(program);
    // Had New kept the own file, this would be 0 and the page would now hold "new\n".
    EXPECT_EQ(program.Save.Asks(), 1);
    EXPECT_EQ(ReadFile(opened), QByteArray("a\nb\n"));
    EXPECT_TRUE(program.Errors.isEmpty());
}

// File is what the disk holds before Open, Loaded the lines it gives, and Saved the bytes after
// the line "added" is appended and saved.
struct LineEndCase {
    const char* Name;
    QByteArray File;
    Lines Loaded;
    QByteArray Saved;
};

// The last case shows that a save ends the last line too: "a\nb" comes back as "a\nb\nadded\n". In
// a CR LF file the added line gets CR LF like the loaded ones.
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

TEST(SaveCommand, WithoutAnOwnFileAsksOnceAndTheChosenNameBecomesItsOwn) {
    TProgram program;
    const QString chosen = program.Path("chosen.html");
    program.Save.Answer(chosen);
    Save(program);
    program.Lines().Add("more");
    Save(program);

    // A list of one empty name says two things: the two saves brought up one dialog, and it
    // started from no name.
    EXPECT_EQ(program.Save.StartedFrom(), QStringList{QString()});
    // No file has set the line ends of this document, so it is written with CR LF.
    EXPECT_EQ(ReadFile(chosen), QByteArray("EditArea1\r\nmore\r\n"));
    EXPECT_TRUE(program.Errors.isEmpty());
}

TEST(SaveAsCommand, ReplacesAnExistingFileWithoutAsking) {
    TProgram program;
    const QString target = program.Path("old.html");
    // Longer than the text that replaces it, so a write that failed to cut the file would leave a
    // tail behind.
    WriteFile(target, "a much longer old content\r\nover two lines\r\n");
    SaveAs(program, target);
    EXPECT_EQ(ReadFile(target), QByteArray("EditArea1\r\n"));
    EXPECT_TRUE(program.Overwrite.Asked().isEmpty());
    EXPECT_TRUE(program.Errors.isEmpty());
}

TEST(SaveAsCommand, MakesTheChosenNameTheOwnFileSoSaveWritesThere) {
    TProgram program;
    const QString opened = program.Path("opened.html");
    const QString copy = program.Path("copy.html");
    WriteFile(opened, "a\n");
    OpenFile(program, opened);
    SaveAs(program, copy);

    program.Lines().Add("b");
    Save(program);
    // The one question is the one Save As put; the Save after it adds none.
    EXPECT_EQ(program.Save.Asks(), 1);
    // The copy has the LF line ends of the opened file, not the CR LF of a document that came from
    // no file.
    EXPECT_EQ(ReadFile(copy), QByteArray("a\nb\n"));
    EXPECT_EQ(ReadFile(opened), QByteArray("a\n"));
    EXPECT_TRUE(program.Errors.isEmpty());
}

TEST(SaveAsCommand, IntoAFolderThatDoesNotExistIsReportedAndTheOwnFileKept) {
    TProgram program;
    const QString opened = program.Path("opened.html");
    WriteFile(opened, "a\n");
    OpenFile(program, opened);
    const QString target = program.Path("no-such-folder/page.html");
    SaveAs(program, target);
    EXPECT_EQ(program.Errors,
              QStringList{QStringLiteral("Unable to create file \"%1\"").arg(target)});
    EXPECT_EQ(LinesOf(program.Lines()), Lines{"a"});

    program.Lines().Add("b");
    // The failed Save As must not have moved the ownership: this Save goes to opened.html, and the
    // one question counted below is still that of Save As.
    Save(program);
    EXPECT_EQ(program.Save.Asks(), 1);
    EXPECT_EQ(ReadFile(opened), QByteArray("a\nb\n"));
}

TEST(OpenCommand, ATypedNameOfAMissingFileIsReportedAndTheDocumentKept) {
    TProgram program;
    const QString missing = program.Path("missing.html");
    program.Open.Answer(missing);
    program.Main().MenuItem4->trigger();
    EXPECT_EQ(program.Errors,
              QStringList{QStringLiteral("Unable to open file \"%1\"").arg(missing)});
    // The starting line is still there, so a file that cannot be opened costs the document
    // nothing.
    EXPECT_EQ(LinesOf(program.Lines()), Lines{"EditArea1"});
}

// Opens a page of some 66 KB that another program cuts short once its
// first line is in: the read after the first buffer falls short.
void OpenAFileThatShrinksWhileRead(TProgram& program) {
    const QString path = program.Path("shrinking.html");
    QByteArray page;
    // Adds whole lines until the size reaches 66000, so the page ends with a line end and may be
    // some bytes longer than that.
    for (int i = 0; page.size() < 66000; ++i) page += "<p>line " + QByteArray::number(i) + "</p>\n";
    WriteFile(path, page);
    // The program's own handler is kept and called from the new one, so the program goes on
    // hearing of each change during the load.
    const TLineStore::TChangeEvent passOn = program.Lines().OnChange;
    program.Lines().OnChange = [&](const TTextChange& change) {
        // The line added at index 0 is the sign that the load is under way. Cutting the file any
        // earlier would only make it a shorter file that loads whole.
        if (change.Kind == TTextChange::Added && change.Index() == 0) QFile::resize(path, 1000);
        passOn(change);
    };
    OpenFile(program, path);
    // The handler holds references to path and passOn, which end with this function, so it must
    // not stay in the store.
    program.Lines().OnChange = passOn;
}

struct FailedOpenCase {
    const char* Name;
    // A plain function pointer, so a lambda in the table can capture nothing and gets the program
    // as its argument.
    void (*Open)(TProgram& program);
    // How the error reported ends; none for a cancelled dialog.
    const char* ErrorEnd;
    // Whether the document is still the opened file's, which Save writes
    // back, or holds the part read of another, for which Save asks a name.
    bool StillOwned;
};

TEST(OpenCommand, FailedKeepsTheOwnFileOfAnUntouchedDocumentAndDropsItForAPartialOne) {
    const FailedOpenCase cases[] = {
        {"cancelled", [](TProgram& program) { OpenFile(program, {}); }, nullptr, true},
        {"missing file", [](TProgram& program) { OpenFile(program, program.Path("missing.html")); },
         "missing.html\"", true},
        {"read fails part way", OpenAFileThatShrinksWhileRead, "Stream read error", false},
    };
    for (const FailedOpenCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProgram program;
        const QString opened = program.Path("opened.html");
        WriteFile(opened, "a\n");
        OpenFile(program, opened);
        // Makes the document differ from its file, so that the bytes show whether Save wrote
        // there: "a\nb\n" if it did, "a\n" if not.
        program.Lines().Add("b");

        c.Open(program);
        if (c.ErrorEnd == nullptr) {
            EXPECT_TRUE(program.Errors.isEmpty());
        } else {
            // Stops the test here if there is no error, because the next check reads Errors[0].
            ASSERT_EQ(program.Errors.size(), 1);
            EXPECT_TRUE(program.Errors[0].endsWith(QString::fromUtf8(c.ErrorEnd)))
                << program.Errors[0].toStdString();
        }
        if (c.StillOwned)
            EXPECT_EQ(LinesOf(program.Lines()), (Lines{"a", "b"}));
        else
            EXPECT_EQ(program.Lines().GetLine(0), "<p>line 0</p>");
        // Taken before Save and compared after it, to show that the partial text is not written
        // over the page it was read from.
        const QByteArray shrunk = ReadFile(program.Path("shrinking.html"));

        // Only the partial document is expected to ask, and the empty answer cancels that
        // question, so no file may change.
        if (!c.StillOwned) program.Save.Answer({});
        Save(program);
        EXPECT_EQ(program.Save.Asks(), c.StillOwned ? 0 : 1);
        EXPECT_EQ(ReadFile(opened), QByteArray(c.StillOwned ? "a\nb\n" : "a\n"));
        EXPECT_FALSE(QFile::exists(program.Path("missing.html")));
        EXPECT_EQ(ReadFile(program.Path("shrinking.html")), shrunk);
    }
}

// How the document came to own page.html, which holds "a\n" afterwards.
struct OwningCase {
    const char* Name;
    // The page already holds "a\n" when this is called, so a way can open it, replace it or let it
    // be changed first.
    void (*Own)(TProgram& program, const QString& page);
};

const OwningCase OwningWays[] = {
    {"opened", [](TProgram& program, const QString& page) { OpenFile(program, page); }},
    {"saved as, a copy of another file",
     [](TProgram& program, const QString& page) {
         WriteFile(program.Path("other.html"), "a\n");
         OpenFile(program, program.Path("other.html"));
         SaveAs(program, page);
     }},
    {"saved after New, where Save asked a name",
     [](TProgram& program, const QString& page) {
         // The line ends of this file outlast New, which is why the page comes out as "a\n" and
         // not as "a\r\n".
         WriteFile(program.Path("other.html"), "x\n");
         OpenFile(program, program.Path("other.html"));
         program.Main().MenuItem3->trigger();
         program.Lines().Add("a");
         program.Save.Answer(page);
         Save(program);
     }},
    {"saved over another program's change after a yes",
     [](TProgram& program, const QString& page) {
         OpenFile(program, page);
         // Written after the page was opened, so Save finds a file it does not know and puts the
         // question that the yes answers.
         WriteFile(page, "their text\n");
         program.Overwrite.Answer(true);
         Save(program);
     }},
};

// Each save takes the stamp of the file it wrote, so the next Save finds the
// file as the document left it and asks nothing.
TEST(SaveCommand, AfterOwningTheFileWritesThereAgainAndAgainWithoutAQuestion) {
    for (const OwningCase& c : OwningWays) {
        SCOPED_TRACE(c.Name);
        TProgram program;
        const QString page = program.Path("page.html");
        WriteFile(page, "a\n");
        c.Own(program, page);
        // Some ways ask a question while they take the file, so the counts start here. After the
        // way through New Asks() is 1, and it must still be 1 after both saves.
        const int asks = program.Save.Asks();
        const QStringList questions = program.Overwrite.Asked();
        // Two saves are needed, because the second one meets a file that the first has just
        // changed.
        for (const char* line : {"b", "c"}) {
            program.Lines().Add(line);
            Save(program);
        }
        EXPECT_EQ(ReadFile(page), QByteArray("a\nb\nc\n"));
        EXPECT_EQ(program.Save.Asks(), asks);
        EXPECT_EQ(program.Overwrite.Asked(), questions);
        EXPECT_TRUE(program.Errors.isEmpty());
    }
}

// EXPECT lets the function go on and return a zeroed time when stat fails; ASSERT cannot be used
// in a function that returns a value.
timespec ModifiedTime(const QString& path) {
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    return info.st_mtim;
}

void SetModifiedTime(const QString& path, timespec time) {
    // UTIME_OMIT keeps the access time as it is, and the 0 beside it is ignored. The second entry
    // sets the modification time to the nanosecond.
    const timespec times[2] = {{0, UTIME_OMIT}, time};
    EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// What another program does to the page while the document is open. Each
// leaves all but one part of the stamp as it was, so each part is seen to
// count.
struct ChangeCase {
    const char* Name;
    void (*Change)(const QString& page);
};

const ChangeCase Changes[] = {
    {"rewritten in place, longer, its time put back",
     [](const QString& page) {
         // Read before the write and put back after it, which leaves the size as the difference: 6
         // bytes in place of 2.
         const timespec before = ModifiedTime(page);
         WriteFile(page, "a\nb\nc\n");
         SetModifiedTime(page, before);
     }},
    {"touched, its time a nanosecond off",
     [](const QString& page) {
         timespec time = ModifiedTime(page);
         // A nanosecond count may not go above 999999999, so at that value the time steps back by
         // one instead of forward.
         time.tv_nsec += time.tv_nsec < 999999999 ? 1 : -1;
         SetModifiedTime(page, time);
     }},
    {"replaced by rename with the same bytes and time",
     [](const QString& page) {
         const QString replacement = page + QStringLiteral(".new");
         // Bytes, size and time all match the old page, so what differs after the rename is the
         // file that the name leads to.
         WriteFile(replacement, ReadFile(page));
         SetModifiedTime(replacement, ModifiedTime(page));
         ASSERT_EQ(::rename(QFile::encodeName(replacement).constData(),
                            QFile::encodeName(page).constData()),
                   0);
     }},
    {"removed", [](const QString& page) { ASSERT_TRUE(QFile::remove(page)); }},
};

TEST(SaveCommand, AsksBeforeWritingOverAFileAnotherProgramChanged) {
    for (const ChangeCase& c : Changes) {
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (yes ? ", yes" : ", no"));
            TProgram program;
            const QString page = program.Path("page.html");
            WriteFile(page, "a\n");
            OpenFile(program, page);
            program.Lines().Add("mine");
            c.Change(page);
            // Taken after the change and before Save. For the removed page it is false, and a no
            // must not bring the file back.
            const bool existed = QFile::exists(page);
            const QByteArray theirs = ReadFile(page);

            program.Overwrite.Answer(yes);
            Save(program);
            // A removed page leads to this question as well and not to the name dialog, as the
            // document still owns that name.
            EXPECT_EQ(program.Overwrite.Asked(), QStringList{page});
            EXPECT_EQ(program.Save.Asks(), 0);
            EXPECT_EQ(LinesOf(program.Lines()), (Lines{"a", "mine"}));
            if (yes) {
                EXPECT_EQ(ReadFile(page), QByteArray("a\nmine\n"));
            } else {
                EXPECT_EQ(QFile::exists(page), existed);
                EXPECT_EQ(ReadFile(page), theirs);
            }

            // A no leaves the document as unsure of the file as before; a
            // yes wrote the file the document now knows.
            if (!yes) program.Overwrite.Answer(false);
            Save(program);
            // Asked() adds up over both saves: after a yes the second save asks nothing and the
            // count stays 1, after a no it asks again and makes 2.
            EXPECT_EQ(program.Overwrite.Asked().size(), yes ? 1 : 2);
            EXPECT_TRUE(program.Errors.isEmpty());
        }
    }
}

}  // namespace

namespace {

Qt::CursorShape CursorNow() {
    // Null means that no override is set; the arrow then stands for the normal pointer.
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

TEST(OpenCommand, AFileDroppedOnTheEditingAreaOpensAsOpenDoes) {
    TProgram program;
    const QString page = program.Path("page.html");
    // The page names no charset, so the encoding has to be found from the bytes. They are not
    // valid UTF-8: after \xEF a continuation byte would have to follow, and \xF0 is none.
    WriteFile(page, "<p>\xEF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0</p>\r\n");
    program.Main().EditArea1->OnFileDropped(page);
    EXPECT_EQ(program.Lines().Encoding(), TTextEncoding::Windows1251) << "its encoding is found";
    EXPECT_EQ(LinesOf(program.Lines()), Lines{"<p>\xEF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0</p>"});
    EXPECT_EQ(program.Main().EditArea1->Model().OwnFile(), LocalName(page));
    EXPECT_TRUE(program.Errors.isEmpty());

    const QString missing = program.Path("missing.html");
    program.Main().EditArea1->OnFileDropped(missing);
    // The same words as for a missing name typed into the dialog, and the text of the first drop
    // stays.
    EXPECT_EQ(program.Errors,
              QStringList{QStringLiteral("Unable to open file \"%1\"").arg(missing)});
    EXPECT_EQ(LinesOf(program.Lines()), Lines{"<p>\xEF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0</p>"});
}

TEST(OpenCommand, ShowsTheWaitPointerWhileTheFileLoads) {
    TProgram program;
    const QString opened = program.Path("page.html");
    WriteFile(opened, "a\nb\n");
    std::vector<Qt::CursorShape> seen;
    const TLineStore::TChangeEvent passOn = program.Lines().OnChange;
    // The load runs from start to end inside trigger(), so the pointer can only be looked at from
    // a change made on the way.
    program.Lines().OnChange = [&](const TTextChange& change) {
        if (change.Kind == TTextChange::Added) seen.push_back(CursorNow());
        passOn(change);
    };
    program.Open.Answer(opened);
    program.Main().MenuItem4->trigger();
    // The handler refers to seen and passOn, which are destroyed before program is, so it is taken
    // out again.
    program.Lines().OnChange = passOn;
    // With nothing seen, the loop below would pass without a single check.
    ASSERT_FALSE(seen.empty());
    for (Qt::CursorShape shape : seen) EXPECT_EQ(shape, Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the pointer is back once loaded";
}

}  // namespace
