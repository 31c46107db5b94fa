#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "TextEncoding.h"

class QWidget;

// A file dialog as the file commands use it: a title, the name last chosen,
// the encoding to read or write the file in, and Execute, which asks the
// user for both.
//
// FileName is the only memory a dialog has: it holds the full path of the
// file last confirmed, and is emptied when the user cancels. The next
// Execute starts from it.
class TFileDialog {
  public:
    enum class TKind { Open, Save };

    // What the user answered: the path chosen, empty when they cancelled,
    // and the encoding chosen, nothing for Автоопределение.
    struct TAnswer {
        QString FileName;
        std::optional<TTextEncoding> Encoding;
    };
    // Asks for a file name starting from dialog.FileName(), and for an
    // encoding starting from dialog.StartEncoding().
    using TAsker = std::function<TAnswer(QWidget* parent, const TFileDialog& dialog)>;

    TFileDialog(QWidget* parent, TKind kind);

    TKind Kind() const { return fKind; }
    const QString& Title() const { return fTitle; }
    void SetTitle(QString title) { fTitle = std::move(title); }
    const QString& FileName() const { return fFileName; }
    void SetFileName(QString fileName) { fFileName = std::move(fileName); }

    // The encoding of the document the dialog is shown for, which the dialog
    // names beside its encoding chooser.
    TTextEncoding DocumentEncoding() const { return fDocumentEncoding; }
    void SetDocumentEncoding(TTextEncoding encoding) { fDocumentEncoding = encoding; }
    // Where the chooser starts. Save starts from the document's encoding, so
    // that a file is saved as it was read unless the user says otherwise;
    // Open from Автоопределение every time, so that a file is never read in
    // the encoding chosen for the one before it.
    std::optional<TTextEncoding> StartEncoding() const;
    // The encoding the last Execute chose; nothing for Автоопределение,
    // which only Open offers.
    const std::optional<TTextEncoding>& Encoding() const { return fEncoding; }

    // Shows the dialog modally over its parent; true when the user confirmed
    // a file. Neither kind asks whether the file exists: Open takes the typed
    // name of a missing file, Save replaces a file without asking.
    bool Execute();

    // Puts someone else in the user's place: tests answer here.
    void SetAsker(TAsker asker) { fAsker = std::move(asker); }

  private:
    QWidget* fParent;
    TKind fKind;
    QString fTitle;
    QString fFileName;
    TTextEncoding fDocumentEncoding = TTextEncoding::Utf8;
    std::optional<TTextEncoding> fEncoding;
    TAsker fAsker;
};

class TOpenDialog final : public TFileDialog {
  public:
    explicit TOpenDialog(QWidget* parent) : TFileDialog(parent, TKind::Open) {}
};

class TSaveDialog final : public TFileDialog {
  public:
    explicit TSaveDialog(QWidget* parent) : TFileDialog(parent, TKind::Save) {}
};
