#pragma once

#include <QString>
#include <functional>

class QWidget;

// A file dialog as the file commands use it: a title, the name last chosen,
// and Execute, which asks the user for a name.
//
// FileName is the only memory a dialog has: it holds the full path of the
// file last confirmed, and is emptied when the user cancels. The next
// Execute starts from it.
class TFileDialog {
  public:
    enum class TKind { Open, Save };

    // Asks for a file name starting from dialog.FileName(); returns the path
    // chosen, or an empty text when the user cancels.
    using TAsker = std::function<QString(QWidget* parent, const TFileDialog& dialog)>;

    TFileDialog(QWidget* parent, TKind kind);

    TKind Kind() const { return fKind; }
    const QString& Title() const { return fTitle; }
    void SetTitle(QString title) { fTitle = std::move(title); }
    const QString& FileName() const { return fFileName; }
    void SetFileName(QString fileName) { fFileName = std::move(fileName); }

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
