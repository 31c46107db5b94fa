#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "FileDialog.h"
#include "ModalAnswer.h"

namespace {

struct AnswerCase {
    const char* Name;
    QString Answer;
    bool Confirmed;
    QString FileName;
};

TEST(FileDialogExecute, KeepsTheFullPathOfAConfirmedNameAndEmptiesItOnCancel) {
    const AnswerCase cases[] = {
        {"full path", QStringLiteral("/tmp/a.html"), true, QStringLiteral("/tmp/a.html")},
        {"relative name", QStringLiteral("b.html"), true,
         QDir::current().absoluteFilePath("b.html")},
        {"cancel", QString(), false, QString()},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TOpenDialog dialog(nullptr);
        dialog.SetFileName(QStringLiteral("/tmp/before.html"));
        QString startedFrom;
        dialog.SetAsker([&](QWidget*, const TFileDialog& asked) {
            startedFrom = asked.FileName();
            return c.Answer;
        });
        EXPECT_EQ(dialog.Execute(), c.Confirmed);
        EXPECT_EQ(startedFrom, QStringLiteral("/tmp/before.html"));
        EXPECT_EQ(dialog.FileName(), c.FileName);
    }
}

// Types a name into Qt's dialog and presses Enter, as a person would.
void TypeName(QFileDialog& box, const QString& name) {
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
        if (c.FileExists) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        TFileDialog dialog(nullptr, c.Kind);
        dialog.SetTitle(QStringLiteral("Title"));
        TModalAnswer answer(AnswerAs<QFileDialog>([&](QFileDialog& box) {
            EXPECT_EQ(box.windowTitle(), QStringLiteral("Title"));
            EXPECT_EQ(box.acceptMode(), c.Mode);
            EXPECT_EQ(box.fileMode(), QFileDialog::AnyFile);
            EXPECT_EQ(box.viewMode(), QFileDialog::Detail);
            EXPECT_TRUE(box.testOption(QFileDialog::DontConfirmOverwrite));
            EXPECT_LE(box.nameFilters().size(), 1);
            EXPECT_TRUE(box.isSizeGripEnabled());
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
        EXPECT_EQ(box.selectedFiles(), QStringList{path});
        box.reject();
    }));
    EXPECT_FALSE(dialog.Execute());
    EXPECT_TRUE(answer.Answered());
    EXPECT_TRUE(dialog.FileName().isEmpty());
}

// Every caption of the program is Russian, and so are the words Qt itself
// puts into its dialogs.
TEST(FileDialogOnScreen, SpeaksRussian) {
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
            ASSERT_EQ(shown.size(), 2);
            EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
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

}  // namespace
