#include "UnsavedWork.h"

#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QStandardPaths>

#include "EditArea.h"
#include "KeptCopy.h"
#include "LocalName.h"

namespace {

QString ShownName(const QString& ownFile) {
    return ownFile.isEmpty() ? QStringLiteral("без имени") : QStringLiteral("«%1»").arg(ownFile);
}

int& FlushDelay() {
    static int delayMs = TUnsavedWork::FlushDelayMs;
    return delayMs;
}

}  // namespace

TUnsavedWork::TUnsavedWork(TEditArea& area, const QString& folderPath, QWidget* window)
    : QObject(window),
      fArea(area),
      fWindow(window),
      fFolderPath(folderPath),
      fRecovery(LocalName(folderPath)) {
    fRecovery.OnFailed = [this](const std::string& reason) { TellOff(reason); };
    fArea.OnEdited = [this](const TTextEdit& edit) { Edited(edit); };
    fFlushTimer.setSingleShot(true);
    fFlushTimer.setInterval(FlushDelay());
    connect(&fFlushTimer, &QTimer::timeout, this, &TUnsavedWork::Flush);
}

void TUnsavedWork::SetFlushDelay(int ms) { FlushDelay() = ms > 0 ? ms : FlushDelayMs; }

QString TUnsavedWork::FolderPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/recovery");
}

void TUnsavedWork::Edited(const TTextEdit& edit) {
    fRecovery.Edited(edit, fArea.Lines());
    // The first edit not yet written out starts the count: a run of typing
    // is written a second after it began, not held back while it goes on.
    if (fRecovery.HasPending() && !fFlushTimer.isActive()) fFlushTimer.start();
}

void TUnsavedWork::Flush() {
    fRecovery.Flush(fArea.Buffer().Caret());
    // A base still being copied may yet be lost and the record started
    // over: it is looked at again a second later.
    if (fRecovery.HasPending()) fFlushTimer.start();
}

void TUnsavedWork::Saved() {
    fFlushTimer.stop();
    fRecovery.Saved();
    Started();
}

void TUnsavedWork::Replacing() {
    fFlushTimer.stop();
    fRecovery.Closed(fArea.Buffer().Caret());
}

void TUnsavedWork::Started() { fRecovery.SetOwnFile(fArea.Model().OwnFileOnDisk()); }

void TUnsavedWork::Ending() {
    fFlushTimer.stop();
    Flush();
    fRecovery.Wait();
}

void TUnsavedWork::OfferRecords() {
    for (const std::string& name : fRecovery.IdleRecordNames()) {
        const std::optional<std::string> ownFile = fRecovery.OwnFileOf(name);
        // A record of an ending before its first write holds nothing.
        if (!ownFile || !AskToRestore(QFile::decodeName(ownFile->c_str()))) {
            fRecovery.Discard(name);
            continue;
        }
        Replacing();
        const TRestoredDocument document = fRecovery.Restore(name, fArea.Lines());
        fArea.Model().RestoredOwnFile(document.OwnFile);
        fArea.SelectRange(document.Caret, document.Caret);
    }
    OfferLeftoverSaves();
}

// The old text comes back as the document, and once a record of it is on
// the disk the kept copy may go: the file itself may hold neither text.
void TUnsavedWork::OfferLeftoverSaves() {
    for (const TLeftoverSave& leftover : FindLeftoverSaves(LocalName(fFolderPath))) {
        const QString target = QFile::decodeName(leftover.TargetPath.c_str());
        if (!Ask(QStringLiteral("Сохранение файла «%1» было прервано, и файл может не содержать "
                                "ни прежнего текста, ни нового.\n\n"
                                "Открыть прежний текст этого файла?")
                     .arg(target))) {
            DiscardLeftoverSave(leftover);
            continue;
        }
        Replacing();
        TEditModel& model = fArea.Model();
        model.LoadDocument(leftover.KeptPath);
        model.RestoredOwnFile({leftover.TargetPath, {}});
        Started();
        if (fRecovery.Keep(fArea.Lines(), fArea.Buffer().Caret())) DiscardLeftoverSave(leftover);
    }
}

bool TUnsavedWork::AskToRestore(const QString& ownFile) const {
    return Ask(QStringLiteral("С прошлой работы остался несохранённый текст документа %1.\n\n"
                              "Восстановить его?")
                   .arg(ShownName(ownFile)));
}

bool TUnsavedWork::Ask(const QString& text) const {
    return QMessageBox::question(fWindow, QCoreApplication::applicationName(), text,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

// The core's reason is for the log, not for the user: the notice says what
// it means for them. It waits for the command that failed to end: a modal
// box inside it would let the window paint a document half changed.
void TUnsavedWork::TellOff(const std::string&) {
    fFlushTimer.stop();
    QTimer::singleShot(0, this, [this] { ShowOffNotice(); });
}

void TUnsavedWork::ShowOffNotice() {
    QMessageBox::warning(
        fWindow, QCoreApplication::applicationName(),
        QStringLiteral("Не удаётся записывать несохранённый текст для восстановления в папку "
                       "«%1», и восстановление после сбоя выключено.\n\n"
                       "Редактирование и сохранение работают как прежде.")
            .arg(fFolderPath));
}
