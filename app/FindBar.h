#pragma once

#include <QString>
#include <QToolBar>

#include "SearchOptions.h"
#include "SearchSession.h"

class QAction;
class QCheckBox;
class QGridLayout;
class QKeySequence;
class QLabel;
class QMainWindow;
class QPushButton;
class QToolButton;
class TEditArea;
class TOneLineField;

// The bar at the foot of the main window that finds, replaces and goes to a
// line of the editing area. It shows only when asked for and goes with
// Escape, which first stops a search or a Replace all under way.
//
// Its keys are the window's, so they work wherever the focus is in it: Ctrl+F
// finds, Ctrl+H replaces, Ctrl+G goes to a line, F3 and Shift+F3 find the
// next and the previous match, the bar open or not. The editing area's key
// table and the menus do not hold them.
class TFindBar : public QToolBar {
    Q_OBJECT

  public:
    enum class TMode { Find, Replace, GoToLine };

    // Puts itself, hidden, at the foot of window, and its keys into window.
    TFindBar(TEditArea& area, QMainWindow& window);

    // Shows the bar in mode with the focus in its first field. Finding takes
    // a selection within one line into the field; going to a line offers the
    // caret line.
    void Open(TMode mode);
    // Hides the bar, stopping what runs, and gives the focus back to the
    // editing area.
    void Close();
    bool IsOpen() const { return !isHidden(); }
    TMode Mode() const { return fMode; }
    TSearchSession& Session() { return fSession; }

    TOneLineField* FindField;
    TOneLineField* ReplaceField;
    TOneLineField* LineField;
    QCheckBox* MatchCase;
    QCheckBox* WholeWords;
    QCheckBox* Regex;
    QToolButton* PreviousButton;
    QToolButton* NextButton;
    QPushButton* ReplaceButton;
    QPushButton* ReplaceAllButton;
    QToolButton* CloseButton;
    QLabel* Status;

  private:
    QWidget* BuildRows();
    void AddFindRow(QGridLayout& grid, QWidget& rows);
    void AddReplaceRow(QGridLayout& grid, QWidget& rows);
    void AddOptionsRow(QGridLayout& grid, QWidget& rows);
    QAction* AddKey(QWidget& window, const QKeySequence& keys, void (TFindBar::*slot)());
    void Wire();
    // Shows the rows of mode, the bar and its marks; the focus stays.
    void Show(TMode mode);
    // Shows the find rows unless they are shown: the session has something
    // to tell.
    void Reveal();
    void FillFromSelection();
    TSearchOptions Options() const;

    void OpenFind() { Open(TMode::Find); }
    void OpenReplace() { Open(TMode::Replace); }
    void OpenGoToLine() { Open(TMode::GoToLine); }
    // With no pattern, F3 opens the bar to ask for one.
    void FindNext();
    void FindPrevious();
    void StopOrClose();
    void PatternChanged();
    void Replace();
    void ReplaceAll();
    void GoToLine();
    void ShowStatus();

    TEditArea& fArea;
    TSearchSession fSession;
    TMode fMode = TMode::Find;
    QLabel* fFindLabel;
    QLabel* fLineLabel;
    QLabel* fReplaceLabel;
    QWidget* fOptions;
    QAction* fEscape;
    // What the go-to field was last given, when it was not a place.
    QString fLineNotice;
};
