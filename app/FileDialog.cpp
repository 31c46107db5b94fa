#include "FileDialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

// Qt's own dialog rather than the desktop's, so that every desktop lists all
// files in the detail view and lets a missing file be named for opening.
QString AskWithQtDialog(QWidget* parent, const TFileDialog& dialog) {
    const bool open = dialog.Kind() == TFileDialog::TKind::Open;
    QFileDialog box(parent, dialog.Title());
    box.setOption(QFileDialog::DontUseNativeDialog);
    box.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    box.setFileMode(QFileDialog::AnyFile);
    box.setOption(QFileDialog::DontConfirmOverwrite);
    box.setViewMode(QFileDialog::Detail);
    box.setSizeGripEnabled(true);
    if (!dialog.FileName().isEmpty()) box.selectFile(dialog.FileName());
    if (box.exec() != QDialog::Accepted) return {};
    return box.selectedFiles().value(0);
}

}  // namespace

TFileDialog::TFileDialog(QWidget* parent, TKind kind)
    : fParent(parent), fKind(kind), fAsker(AskWithQtDialog) {}

bool TFileDialog::Execute() {
    const QString chosen = fAsker(fParent, *this);
    fFileName = chosen.isEmpty() ? QString() : QFileInfo(chosen).absoluteFilePath();
    return !fFileName.isEmpty();
}
