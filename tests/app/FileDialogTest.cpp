/*
 * Tests the file dialogs in two ways: with an asker function that answers in place of a window,
 * and over the real QFileDialog. Execute does not return while the box is open, so an on-screen
 * test first makes a TModalAnswer, whose callback looks at the box and then ends it, by typing a
 * name or by reject(). Control then comes back from Execute, and the test reads the name and
 * encoding the dialog kept. Answered() is checked at the end, since the checks inside the callback
 * count for nothing if it did not run.
 */
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <map>

#include "EncodingChooser.h"
#include "FileDialog.h"
#include "ModalAnswer.h"

namespace {

// An empty Answer is a cancelled dialog. Confirmed is what Execute then returns, and FileName what
// the dialog holds afterwards.
struct AnswerCase {
    const char* Name;
    QString Answer;
    bool Confirmed;
    QString FileName;
};

TEST(FileDialogExecute, KeepsTheFullPathOfAConfirmedNameAndEmptiesItOnCancel) {
    // A name without a folder is completed from the current directory, so a caller gets a full
    // path even for "b.html".
    const AnswerCase cases[] = {
        {"full path", QStringLiteral("/tmp/a.html"), true, QStringLiteral("/tmp/a.html")},
        {"relative name", QStringLiteral("b.html"), true,
         QDir::current().absoluteFilePath("b.html")},
        {"cancel", QString(), false, QString()},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TOpenDialog dialog(nullptr);
        // An earlier name shows both effects: the asker must see it as the start, and a cancel
        // must empty it and not leave it standing.
        dialog.SetFileName(QStringLiteral("/tmp/before.html"));
        QString startedFrom;
        dialog.SetAsker([&](QWidget*, const TFileDialog& asked) -> TFileDialog::TAnswer {
            startedFrom = asked.FileName();
            return {c.Answer, std::nullopt};
        });
        EXPECT_EQ(dialog.Execute(), c.Confirmed);
        EXPECT_EQ(startedFrom, QStringLiteral("/tmp/before.html"));
        EXPECT_EQ(dialog.FileName(), c.FileName);
    }
}

// Types a name into Qt's dialog and presses Enter, as a person would.
void TypeName(QFileDialog& box, const QString& name) {
    // The object name is the one Qt gives the field in its own dialog; a dialog drawn by the
    // platform would have no such child.
    auto* edit = box.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
    QTest::keyClick(edit, Qt::Key_Return);
}

struct KindCase {
    const char* Name;
    TFileDialog::TKind Kind;
    QFileDialog::AcceptMode Mode;
    bool FileExists;
};

// Neither dialog asks about the file: Open takes the typed name of a missing
// file, Save takes an existing one without an overwrite question.
TEST(FileDialogOnScreen, ListsAllFilesInDetailAndTakesATypedNameWithoutQuestions) {
    const KindCase cases[] = {
        {"open a missing file", TFileDialog::TKind::Open, QFileDialog::AcceptOpen, false},
        {"save over a file", TFileDialog::TKind::Save, QFileDialog::AcceptSave, true},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("page.html"));
        // An empty file will do, as only its being there could raise a question. It is closed at
        // the end of this block, before the dialog comes up.
        if (c.FileExists) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        TFileDialog dialog(nullptr, c.Kind);
        dialog.SetTitle(QStringLiteral("Title"));
        TModalAnswer answer(AnswerAs<QFileDialog>([&](QFileDialog& box) {
            EXPECT_EQ(box.windowTitle(), QStringLiteral("Title"));
            EXPECT_EQ(box.acceptMode(), c.Mode);
            // With ExistingFile Qt would refuse the typed name of a missing file, and the box
            // would stay open.
            EXPECT_EQ(box.fileMode(), QFileDialog::AnyFile);
            EXPECT_EQ(box.viewMode(), QFileDialog::Detail);
            // Without this option Qt asks before it takes the name of an existing file, and Enter
            // would not end the box.
            EXPECT_TRUE(box.testOption(QFileDialog::DontConfirmOverwrite));
            EXPECT_LE(box.nameFilters().size(), 1);
            EXPECT_TRUE(box.isSizeGripEnabled());
            // Comes last, because Enter closes the box and lets Execute return true.
            TypeName(box, path);
        }));
        EXPECT_TRUE(dialog.Execute());
        EXPECT_TRUE(answer.Answered());
        EXPECT_EQ(dialog.FileName(), path);
    }
}

TEST(FileDialogOnScreen, StartsFromTheLastNameAndForgetsItWhenCancelled) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("page.html"));
    TSaveDialog dialog(nullptr);
    dialog.SetFileName(path);
    TModalAnswer answer(AnswerAs<QFileDialog>([&](QFileDialog& box) {
        // The name set before Execute has to be selected in the box with its folder.
        EXPECT_EQ(box.selectedFiles(), QStringList{path});
        box.reject();
    }));
    EXPECT_FALSE(dialog.Execute());
    EXPECT_TRUE(answer.Answered());
    // A caller that reads the name without looking at the result of Execute gets no leftover from
    // before.
    EXPECT_TRUE(dialog.FileName().isEmpty());
}

// Every caption of the program is Russian, and so are the words Qt itself
// puts into its dialogs.
TEST(FileDialogOnScreen, SpeaksRussian) {
    // The ampersand marks the letter of the keyboard shortcut. Qt's text() returns it with the
    // caption, so it belongs to the words compared.
    const struct {
        const char* Name;
        TFileDialog::TKind Kind;
        QString Accept;
    } cases[] = {
        {"open", TFileDialog::TKind::Open, QStringLiteral("&Открыть")},
        {"save", TFileDialog::TKind::Save, QStringLiteral("&Сохранить")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TFileDialog dialog(nullptr, c.Kind);
        TModalAnswer answer(AnswerAs<QFileDialog>([&](QFileDialog& box) {
            auto* buttons = box.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            ASSERT_NE(buttons, nullptr);
            const QList<QAbstractButton*> shown = buttons->buttons();
            // Just the accept button and Cancel, so there is no further button whose caption would
            // need checking.
            ASSERT_EQ(shown.size(), 2);
            EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
            // Qt uses a different standard button for accepting in each mode, so the caption is
            // looked for among all the buttons shown.
            QStringList texts;
            for (const QAbstractButton* button : shown) texts.append(button->text());
            EXPECT_TRUE(texts.contains(c.Accept)) << texts.join(u'|').toStdString();
            auto* label = box.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), QStringLiteral("&Имя файла:"));
            box.reject();
        }));
        EXPECT_FALSE(dialog.Execute());
        EXPECT_TRUE(answer.Answered());
    }
}

// Keeps the order of the list, so comparing the result checks the order of the encodings too.
QStringList EntriesOf(const QComboBox& chooser) {
    QStringList entries;
    for (int i = 0; i < chooser.count(); ++i) entries.append(chooser.itemText(i));
    return entries;
}

// Start is the entry that is current when the box opens, before anything is chosen.
struct ChooserCase {
    const char* Name;
    TFileDialog::TKind Kind;
    QStringList Entries;
    QString Start;
};

// Open starts from Автоопределение whatever the document's encoding, Save
// from the document's; both name the document's encoding beside the list.
TEST(FileDialogOnScreen, OffersEveryEncodingAndHandsOnTheOneChosen) {
    const QStringList encodings = {
        QStringLiteral("UTF-8"), QStringLiteral("Windows-1251"), QStringLiteral("KOI8-R"),
        QStringLiteral("CP866"), QStringLiteral("ISO-8859-5"),   QStringLiteral("Windows-1252"),
    };
    const ChooserCase cases[] = {
        {"open", TFileDialog::TKind::Open,
         QStringList{QStringLiteral("Автоопределение")} + encodings,
         QStringLiteral("Автоопределение")},
        {"save", TFileDialog::TKind::Save, encodings, QStringLiteral("Windows-1252")},
    };
    for (const ChooserCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("page.html"));
        TFileDialog dialog(nullptr, c.Kind);
        // The last of the encodings, so a Save that simply started from the first entry would be
        // noticed.
        dialog.SetDocumentEncoding(TTextEncoding::Windows1252);
        TModalAnswer answer(AnswerAs<QFileDialog>([&](QFileDialog& box) {
            auto* chooser = box.findChild<QComboBox*>(QStringLiteral("encodingChooser"));
            ASSERT_NE(chooser, nullptr);
            EXPECT_EQ(EntriesOf(*chooser), c.Entries);
            EXPECT_EQ(chooser->currentText(), c.Start);
            EXPECT_TRUE(chooser->isVisible());
            // Looked up through its buddy, the widget that the label's shortcut letter moves to.
            // This proves the link between the two along with the caption.
            QLabel* label = nullptr;
            for (QLabel* each : box.findChildren<QLabel*>())
                if (each->buddy() == chooser) label = each;
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), QStringLiteral("&Кодировка:"));
            auto* note = box.findChild<QLabel*>(QStringLiteral("documentEncodingNote"));
            ASSERT_NE(note, nullptr);
            // Only the end is compared, which leaves the words before the encoding's name free.
            EXPECT_TRUE(note->text().endsWith(QStringLiteral("Windows-1252")))
                << note->text().toStdString();
            // Neither dialog starts from KOI8-R, so the encoding read after Execute can only come
            // from this choice. It has to be made before TypeName, which closes the box.
            chooser->setCurrentIndex(chooser->findText(QStringLiteral("KOI8-R")));
            TypeName(box, path);
        }));
        EXPECT_TRUE(dialog.Execute());
        EXPECT_TRUE(answer.Answered());
        EXPECT_EQ(dialog.Encoding(), TTextEncoding::Koi8R);
    }
}

// A cell's text shows whole when the column holds it with the margins a
// cell draws around it.
void ExpectShownWhole(const QTreeView& list, int column, const QString& text) {
    // Qt leaves the style's margin and one more pixel on each side of a cell's text: a margin of 2
    // makes 2 * 2 + 2 = 6 pixels.
    const int margins = 2 * list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 2;
    EXPECT_GE(list.header()->sectionSize(column),
              list.fontMetrics().horizontalAdvance(text) + margins)
        << "column " << column << " cuts " << text.toStdString();
}

// Sizes and dates in Russian forms, whatever the system's locale, and types
// in Russian words, each in a column wide enough to read it whole.
TEST(FileDialogOnScreen, ListsFilesInRussianInColumnsThatShowThemWhole) {
    QTemporaryDir folder;
    // The file is closed when the call ends, so its size and time are settled before dateOf and
    // the dialog read them.
    const auto write = [&](const char* name, int size) {
        QFile file(folder.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'a'));
    };
    // The two sizes lie on either side of the step from Б to КБ, and the folder has no size at
    // all.
    write("page.html", 2000);
    write("note.txt", 500);
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("pictures")));
    const auto dateOf = [&](const QString& name) {
        // Built from the time the file really has, so the expected text holds whenever the test
        // runs.
        return QLocale(QLocale::Russian, QLocale::Russia)
            .toString(QFileInfo(folder.filePath(name)).lastModified(), QLocale::ShortFormat);
    };
    // Keyed by name, so the order in which the dialog sorts its rows does not matter. Each list
    // holds size, type and date.
    const std::map<QString, QStringList> expected = {
        {QStringLiteral("pictures"), {QString(), QStringLiteral("Папка"), dateOf("pictures")}},
        {QStringLiteral("page.html"),
         {QStringLiteral("2,0 КБ"), QStringLiteral("Документ HTML"), dateOf("page.html")}},
        {QStringLiteral("note.txt"),
         {QStringLiteral("500 Б"), QStringLiteral("Текстовый документ"), dateOf("note.txt")}},
    };

    TOpenDialog dialog(nullptr);
    // A name inside the folder makes the dialog open there and list it.
    dialog.SetFileName(folder.filePath(QStringLiteral("page.html")));
    TModalAnswer answer(AnswerAs<QFileDialog>([&](QFileDialog& box) {
        EXPECT_EQ(box.locale().language(), QLocale::Russian);
        auto* list = box.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(list, nullptr);
        const QAbstractItemModel& model = *list->model();
        const QModelIndex root = list->rootIndex();
        // Qt's file model reads a folder in the background, so the rows are waited for. The loop
        // below relies on there being three.
        QTRY_COMPARE(model.rowCount(root), 3);
        std::map<QString, QStringList> shown;
        for (int row = 0; row < 3; ++row) {
            QStringList columns;
            for (int column = 1; column < 4; ++column)
                columns.append(model.index(row, column, root).data().toString());
            const QString name = model.index(row, 0, root).data().toString();
            // The name in column 0 is not part of columns, hence the shift: the type in column 2
            // is columns[1].
            for (int column = 0; column < 4; ++column)
                ExpectShownWhole(*list, column, column == 0 ? name : columns[column - 1]);
            shown[name] = columns;
        }
        EXPECT_EQ(shown, expected);
        // Every column in view, with no scrolling sideways.
        EXPECT_LE(list->header()->length(), list->viewport()->width());
        // The columns could also fit by squeezing the names, so a least width is asked for them.
        EXPECT_GE(list->header()->sectionSize(0), 200);
        box.reject();
    }));
    dialog.Execute();
    EXPECT_TRUE(answer.Answered());
}

}  // namespace
