#include "OverwriteQuestion.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <utility>

namespace {

bool AskInMessageBox(QWidget* parent, const QString& fileName) {
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(),
                    OverwriteQuestionText(fileName), QMessageBox::Yes | QMessageBox::No, parent);
    // Russian whether or not Qt's own translation is installed.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Да"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Нет"));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

TOverwriteAsker& Asker() {
    static TOverwriteAsker asker = AskInMessageBox;
    return asker;
}

}  // namespace

QString OverwriteQuestionText(const QString& fileName) {
    // The name on a line of its own: a long path breaks at its slashes
    // rather than in the middle of the sentence.
    return QStringLiteral(
               "Другая программа изменила, заменила или удалила файл с тех пор, как его открыли "
               "или сохранили:\n%1\n\nВсё равно сохранить документ в этот файл?")
        .arg(fileName);
}

bool AskOverwrite(QWidget* parent, const QString& fileName) { return Asker()(parent, fileName); }

void SetOverwriteAsker(TOverwriteAsker asker) {
    Asker() = asker ? std::move(asker) : AskInMessageBox;
}
