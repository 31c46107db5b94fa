#pragma once

#include <QMainWindow>
#include <memory>
#include <optional>
#include <string>

#include "FileDialog.h"

class QAction;
class QMenu;
class QMenuBar;
class TEditArea;
class TFindBar;
class TUnsavedWork;
class THTMLHighlighter;

// The main window: a menu bar over one editing area that colours HTML, and
// the two file dialogs its commands use.
//
// Save writes to the document's own file, the one it was opened from or
// last saved as, and asks for a name as Save As does when there is none;
// the dialogs' FileName values only say where each dialog starts. Nothing
// asks about unsaved text.
class TForm1 : public QMainWindow {
    Q_OBJECT

  public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    QMenuBar* MainMenu1;
    QMenu* MenuItem1;
    QMenu* MenuItem2;
    QAction* MenuItem3;
    QAction* MenuItem4;
    QAction* MenuItem5;
    QAction* MenuItem6;
    QAction* MenuItem7;
    QAction* MenuItem8;
    const std::unique_ptr<TOpenDialog> OpenDialog1;
    const std::unique_ptr<TSaveDialog> SaveDialog1;
    TEditArea* EditArea1;
    // Find, replace and go to a line, at the window's foot when asked for.
    TFindBar* FindBar1;
    const std::unique_ptr<THTMLHighlighter> HTMLHighlighter1;

    void MenuItem1Click();
    void MenuItem3Click();  // New
    void MenuItem4Click();  // Open
    void MenuItem5Click();  // Save
    void MenuItem6Click();  // Save As
    void MenuItem7Click();  // Exit
    void MenuItem8Click();  // About

    // Offers the unsaved work an earlier ending left, once the window shows.
    void OfferUnsavedWork();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildMenu();
    QAction* AddItem(QMenu* menu, const QString& caption, void (TForm1::*click)());
    void BuildEditArea();
    void OpenChosenFile();
    // Opens a file as Open does; without an encoding, the file's own is found.
    void OpenFile(const QString& fileName, std::optional<TTextEncoding> encoding);
    void SaveDocument();
    void SaveDocumentAs();
    // Writes the document in encoding, its own when none is named.
    void SaveTo(const std::string& fileName, std::optional<TTextEncoding> encoding);
    // Runs body, which gives the document another text, with its unsaved
    // work kept for the next start.
    template <class Body>
    void ReplaceDocument(Body&& body);

    TUnsavedWork* fUnsavedWork = nullptr;
};

// The main window, from start-up until the program ends.
extern TForm1* Form1;
