#include "ErrorBox.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <cstdlib>

QString ErrorBoxText(const QString& message) {
    const QString sentence = message.endsWith(u'.') ? message : message + u'.';
    return sentence + QStringLiteral(
                          "\r\rPress Ok to ignore and risk data corruption.\r"
                          "Press Cancel to kill the program.");
}

void ShowErrorBox(QWidget* parent, const QString& message) {
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(),
                    ErrorBoxText(message), QMessageBox::Ok | QMessageBox::Cancel, parent);
    // The message names its buttons OK and Cancel, so they keep those words
    // when the rest of Qt speaks Russian.
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Cancel"));
    box.setDefaultButton(QMessageBox::Ok);
    // Only a deliberate click on Cancel may throw the user's unsaved text
    // away: Escape and the title bar's close button mean OK.
    box.setEscapeButton(QMessageBox::Ok);
    if (box.exec() == QMessageBox::Cancel) std::_Exit(KilledExitCode);
}
