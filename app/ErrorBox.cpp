#include "ErrorBox.h"

#include <QCoreApplication>
#include <QMessageBox>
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
    box.setDefaultButton(QMessageBox::Ok);
    // Only a deliberate click on Cancel may throw the user's unsaved text
    // away: Escape and the title bar's close button mean OK.
    box.setEscapeButton(QMessageBox::Ok);
    if (box.exec() == QMessageBox::Cancel) std::_Exit(KilledExitCode);
}
