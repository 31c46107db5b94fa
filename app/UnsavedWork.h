#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include "Recovery.h"

class QWidget;
class TEditArea;

// The main window's unsaved work, kept in a recovery record so that no
// ending loses it, and offered back at the next start. The record is
// written out a second after the first edit it has not written, on a thread
// of its own; a save retires it; New and Open leave it for the next start.
class TUnsavedWork : public QObject {
  public:
    // Records go into folderPath, a private folder made when first needed.
    TUnsavedWork(TEditArea& area, const QString& folderPath, QWidget* window);

    // Offers each record an earlier ending left, and the old text of each
    // file whose save in place was cut short, one after another; the one
    // restored last is the document.
    void OfferRecords();
    // The document was saved under its own file.
    void Saved();
    // New or Open is about to replace the document.
    void Replacing();
    // The document started afresh, from its own file or from nothing.
    void Started();
    // The program ends normally: what is pending is written out.
    void Ending();

    // Where the program keeps records: a folder under the user's data.
    static QString FolderPath();
    // How long an edit waits to be written out.
    static constexpr int FlushDelayMs = 1000;
    // Windows made after this wait ms instead, so that a test can kill the
    // program many times over; 0 puts FlushDelayMs back.
    static void SetFlushDelay(int ms);

  private:
    void Edited(const TTextEdit& edit);
    void Flush();
    void TellOff(const std::string& reason);
    void ShowOffNotice();
    bool AskToRestore(const QString& ownFile) const;
    void OfferLeftoverSaves();
    bool Ask(const QString& text) const;

    TEditArea& fArea;
    QWidget* fWindow;
    QString fFolderPath;
    TRecovery fRecovery;
    QTimer fFlushTimer;
};
