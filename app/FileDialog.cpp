#include "FileDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTreeView>

#include "EncodingChooser.h"
#include "FileColumns.h"

namespace {

// Room for the folder list beside the file list, and for a name beside the
// size, type and date columns, on any screen of 1024 by 768 and up.
constexpr int DialogWidth = 860;
constexpr int DialogHeight = 540;

// Puts the chooser in a row of its own under the file name and the file
// types, with the document's encoding beside it: the one place that tells
// which encoding a file was read in.
void AddEncodingRow(QFileDialog& box, TEncodingChooser& chooser, TTextEncoding document) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) return;
    auto* label = new QLabel(QStringLiteral("&Кодировка:"), &box);
    label->setBuddy(&chooser);
    auto* note = new QLabel(
        QStringLiteral("у открытого документа — %1").arg(ShownEncodingName(document)), &box);
    note->setObjectName(QStringLiteral("documentEncodingNote"));
    auto* row = new QHBoxLayout;
    row->addWidget(&chooser);
    row->addWidget(note);
    row->addStretch();
    const int at = grid->rowCount();
    grid->addWidget(label, at, 0);
    grid->addLayout(row, at, 1);
}

// Qt's own dialog rather than the desktop's, so that every desktop lists all
// files in the detail view, lets a missing file be named for opening and
// takes the encoding chooser.
TFileDialog::TAnswer AskWithQtDialog(QWidget* parent, const TFileDialog& dialog) {
    const bool open = dialog.Kind() == TFileDialog::TKind::Open;
    QFileDialog box(parent, dialog.Title());
    box.setOption(QFileDialog::DontUseNativeDialog);
    box.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    box.setFileMode(QFileDialog::AnyFile);
    box.setOption(QFileDialog::DontConfirmOverwrite);
    box.setViewMode(QFileDialog::Detail);
    box.setSizeGripEnabled(true);
    box.setProxyModel(new TFileColumns(&box));
    auto* chooser = new TEncodingChooser(open, &box);
    chooser->SetChoice(dialog.StartEncoding());
    AddEncodingRow(box, *chooser, dialog.DocumentEncoding());
    box.resize(DialogWidth, DialogHeight);
    if (auto* list = box.findChild<QTreeView*>(QStringLiteral("treeView")))
        FitFileColumns(*list->header());
    if (!dialog.FileName().isEmpty()) box.selectFile(dialog.FileName());
    if (box.exec() != QDialog::Accepted) return {};
    return {box.selectedFiles().value(0), chooser->Choice()};
}

}  // namespace

TFileDialog::TFileDialog(QWidget* parent, TKind kind)
    : fParent(parent), fKind(kind), fAsker(AskWithQtDialog) {}

std::optional<TTextEncoding> TFileDialog::StartEncoding() const {
    if (fKind == TKind::Open) return std::nullopt;
    return fDocumentEncoding;
}

bool TFileDialog::Execute() {
    const TAnswer answer = fAsker(fParent, *this);
    fFileName =
        answer.FileName.isEmpty() ? QString() : QFileInfo(answer.FileName).absoluteFilePath();
    fEncoding = answer.Encoding;
    return !fFileName.isEmpty();
}
