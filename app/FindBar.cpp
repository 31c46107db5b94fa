/*
 * Joins the search fields to a search session and the editing area. The constructor builds the
 * rows, puts the keys into the window and wires the signals last, since wiring needs the widgets
 * to exist. An edit of the pattern or a change of option hands both to the session, while the keys
 * and buttons ask it to find or replace; its signals come back to refresh the status or bring the
 * bar up. Going to a line bypasses the session and moves the editing area directly. One mode value
 * decides which rows show and whose message the shared status label carries.
 */
#include "FindBar.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <initializer_list>
#include <optional>

#include "DocumentText.h"
#include "EditArea.h"
#include "ErrorGuard.h"
#include "LinePlace.h"
#include "OneLineField.h"

namespace {

const QString FaultText = QStringLiteral("color: #a00000");

// Text that a regular expression matches as it is: every ASCII character
// other than a letter, a digit or a blank is special or may be, and a
// backslash before one always stands for the character itself.
QString EscapedForRegex(const QString& text) {
    // For example, "f(x) = 1.5" becomes "f\(x\) \= 1\.5": letters, digits and blanks pass
    // unchanged, and so does everything outside ASCII. Letters and digits must not be escaped,
    // since a backslash gives many of them a special meaning, as in "\d".
    QString escaped;
    for (const QChar c : text) {
        if (c.unicode() < 0x80 && c.isPrint() && !c.isLetterOrNumber() && !c.isSpace())
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

// A hidden widget takes no room in its layout, so a row whose parts are all hidden folds away.
void SetShown(std::initializer_list<QWidget*> parts, bool shown) {
    for (QWidget* part : parts) part->setVisible(shown);
}

QToolButton* ArrowButton(QWidget& parent, Qt::ArrowType arrow, const QString& caption) {
    auto* button = new QToolButton(&parent);
    button->setArrowType(arrow);
    button->setText(caption);
    button->setToolTip(caption);
    button->setAutoRaise(true);
    // Tab goes from field to field; the keys do what the button does.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

TFindBar::TFindBar(TEditArea& area, QMainWindow& window)
    : QToolBar(QStringLiteral("Поиск"), &window), fArea(area), fSession(area) {
    setMovable(false);
    setFloatable(false);
    setAllowedAreas(Qt::BottomToolBarArea);
    // The window would offer to show or hide the bar on a right click.
    setContextMenuPolicy(Qt::PreventContextMenu);
    toggleViewAction()->setVisible(false);
    // The rows must be built before Wire runs, because it connects the fields, boxes and buttons
    // made here.
    addWidget(BuildRows());
    window.addToolBar(Qt::BottomToolBarArea, this);
    hide();
    AddKey(window, QKeySequence(Qt::CTRL | Qt::Key_F), &TFindBar::OpenFind);
    AddKey(window, QKeySequence(Qt::CTRL | Qt::Key_H), &TFindBar::OpenReplace);
    AddKey(window, QKeySequence(Qt::CTRL | Qt::Key_G), &TFindBar::OpenGoToLine);
    AddKey(window, QKeySequence(Qt::Key_F3), &TFindBar::FindNext);
    AddKey(window, QKeySequence(Qt::SHIFT | Qt::Key_F3), &TFindBar::FindPrevious);
    // Escape stays the editing area's while the bar is closed.
    fEscape = AddKey(window, QKeySequence(Qt::Key_Escape), &TFindBar::StopOrClose);
    fEscape->setEnabled(false);
    Wire();
}

QWidget* TFindBar::BuildRows() {
    auto* rows = new QWidget(this);
    rows->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* grid = new QGridLayout(rows);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setVerticalSpacing(2);
    // The middle column, which holds the fields, takes the width that the labels and buttons
    // leave.
    grid->setColumnStretch(1, 1);
    AddFindRow(*grid, *rows);
    AddReplaceRow(*grid, *rows);
    AddOptionsRow(*grid, *rows);
    return rows;
}

// The go-to label and field take the place of the find ones, which they
// never show with.
void TFindBar::AddFindRow(QGridLayout& grid, QWidget& rows) {
    fFindLabel = new QLabel(QStringLiteral("&Найти:"), &rows);
    FindField = new TOneLineField(&rows);
    fFindLabel->setBuddy(FindField);
    fLineLabel = new QLabel(QStringLiteral("&Перейти к строке:"), &rows);
    LineField = new TOneLineField(&rows);
    LineField->setPlaceholderText(QStringLiteral("строка или строка:столбец"));
    fLineLabel->setBuddy(LineField);
    PreviousButton = ArrowButton(rows, Qt::UpArrow, QStringLiteral("Найти ранее (Shift+F3)"));
    NextButton = ArrowButton(rows, Qt::DownArrow, QStringLiteral("Найти далее (F3)"));
    Status = new QLabel(&rows);
    // A long message, such as where an expression is wrong, takes a second
    // line rather than the field's room.
    Status->setWordWrap(true);
    CloseButton = new QToolButton(&rows);
    CloseButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    CloseButton->setToolTip(QStringLiteral("Закрыть (Esc)"));
    CloseButton->setAutoRaise(true);
    CloseButton->setFocusPolicy(Qt::NoFocus);
    grid.addWidget(fFindLabel, 0, 0);
    grid.addWidget(fLineLabel, 0, 0);
    grid.addWidget(FindField, 0, 1);
    grid.addWidget(LineField, 0, 1);
    auto* arrows = new QHBoxLayout;
    arrows->setSpacing(0);
    arrows->addWidget(PreviousButton);
    arrows->addWidget(NextButton);
    arrows->addWidget(Status);
    arrows->addStretch();
    arrows->addWidget(CloseButton);
    grid.addLayout(arrows, 0, 2);
}

void TFindBar::AddReplaceRow(QGridLayout& grid, QWidget& rows) {
    fReplaceLabel = new QLabel(QStringLiteral("&Заменить на:"), &rows);
    ReplaceField = new TOneLineField(&rows);
    fReplaceLabel->setBuddy(ReplaceField);
    ReplaceButton = new QPushButton(QStringLiteral("Заменить"), &rows);
    ReplaceAllButton = new QPushButton(QStringLiteral("Заменить все"), &rows);
    grid.addWidget(fReplaceLabel, 1, 0);
    grid.addWidget(ReplaceField, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ReplaceButton);
    buttons->addWidget(ReplaceAllButton);
    buttons->addStretch();
    grid.addLayout(buttons, 1, 2);
}

void TFindBar::AddOptionsRow(QGridLayout& grid, QWidget& rows) {
    // The boxes sit in a widget of their own so that Show can hide or show all three by this one
    // pointer.
    fOptions = new QWidget(&rows);
    MatchCase = new QCheckBox(QStringLiteral("Учитывать регистр"), fOptions);
    WholeWords = new QCheckBox(QStringLiteral("Слова целиком"), fOptions);
    Regex = new QCheckBox(QStringLiteral("Регулярные выражения"), fOptions);
    auto* boxes = new QHBoxLayout(fOptions);
    boxes->setContentsMargins(0, 0, 0, 0);
    boxes->addWidget(MatchCase);
    boxes->addWidget(WholeWords);
    boxes->addWidget(Regex);
    boxes->addStretch();
    // Spanning all three columns keeps the boxes from widening the label column.
    grid.addWidget(fOptions, 2, 0, 1, 3);
}

// The bar owns the action, but the window holds it: a shortcut attached only to a hidden bar would
// not fire, and F3 and Ctrl+F have to work while the bar is closed.
QAction* TFindBar::AddKey(QWidget& window, const QKeySequence& keys, void (TFindBar::*slot)()) {
    auto* action = new QAction(this);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, slot);
    window.addAction(action);
    return action;
}

void TFindBar::Wire() {
    connect(FindField, &QPlainTextEdit::textChanged, this, &TFindBar::PatternChanged);
    for (QCheckBox* option : {MatchCase, WholeWords, Regex})
        connect(option, &QCheckBox::toggled, this, &TFindBar::PatternChanged);
    // The flag that comes with Entered picks the direction here; the slots for the other two
    // fields take no argument, so Qt drops it.
    connect(FindField, &TOneLineField::Entered, this,
            [this](bool back) { back ? FindPrevious() : FindNext(); });
    connect(ReplaceField, &TOneLineField::Entered, this, &TFindBar::Replace);
    connect(LineField, &TOneLineField::Entered, this, &TFindBar::GoToLine);
    // An edit withdraws the notice about what the field held before, along with its red mark.
    connect(LineField, &QPlainTextEdit::textChanged, this, [this] {
        fLineNotice.clear();
        ShowStatus();
    });
    connect(PreviousButton, &QToolButton::clicked, this, &TFindBar::FindPrevious);
    connect(NextButton, &QToolButton::clicked, this, &TFindBar::FindNext);
    connect(ReplaceButton, &QPushButton::clicked, this, &TFindBar::Replace);
    connect(ReplaceAllButton, &QPushButton::clicked, this, &TFindBar::ReplaceAll);
    connect(CloseButton, &QToolButton::clicked, this, &TFindBar::Close);
    connect(&fSession, &TSearchSession::StatusChanged, this, &TFindBar::ShowStatus);
    // A search can run from F3 with the bar closed, so the session needs a way to bring up the
    // label that shows its message.
    connect(&fSession, &TSearchSession::AttentionWanted, this, &TFindBar::Reveal);
}

void TFindBar::Open(TMode mode) {
    RunGuarded(this, [&] {
        if (mode == TMode::GoToLine) {
            Show(mode);
            LineField->SetText(QString::number(fArea.Buffer().Caret().Line + 1));
            LineField->setFocus();
            return;
        }
        FillFromSelection();
        Show(mode);
        // The field may still hold an earlier pattern when no selection was taken; selecting it
        // all lets typing replace it, while Enter searches for it again.
        FindField->selectAll();
        FindField->setFocus();
    });
}

void TFindBar::Show(TMode mode) {
    // Set before the rest because ShowStatus, called at the end, reads the mode to choose its
    // message.
    fMode = mode;
    const bool finding = mode != TMode::GoToLine;
    SetShown({fFindLabel, FindField, PreviousButton, NextButton, fOptions}, finding);
    SetShown({fLineLabel, LineField}, !finding);
    // Replace mode adds this row to the find row, which stays shown because finding is true for
    // both modes.
    SetShown({fReplaceLabel, ReplaceField, ReplaceButton, ReplaceAllButton},
             mode == TMode::Replace);
    show();
    fEscape->setEnabled(true);
    // The session is watched only while the find rows show; going to a line turns that off, as
    // Close does.
    fSession.SetWatched(finding);
    ShowStatus();
}

void TFindBar::Reveal() {
    // A bar already open for finding or replacing is left as it is, so a message arriving during a
    // replacement does not take the replace row away.
    if (isHidden() || fMode == TMode::GoToLine) Show(TMode::Find);
}

void TFindBar::Close() {
    // What runs is stopped before the bar goes. Disabling the Escape action then gives the key
    // back to the editing area, which also receives the focus.
    fSession.Stop();
    fSession.SetWatched(false);
    hide();
    fEscape->setEnabled(false);
    fArea.setFocus();
}

// A selection within one line is what the user means to find.
void TFindBar::FillFromSelection() {
    const TSelection& selection = fArea.Buffer().Selection();
    // An empty selection, one across lines or one in line mode leaves the field with its earlier
    // text. The mode needs its own test, since a line selection can begin and end on the same
    // line.
    if (selection.IsEmpty() || selection.Begin().Line != selection.End().Line ||
        selection.Mode() == smLine)
        return;
    const QString text = DocumentText(fArea.Buffer().SelectedText(), fArea.Lines().Encoding());
    // The selection is meant literally, so with regular expressions on, "a.b" goes in as "a\.b";
    // unescaped, it would also match "axb".
    FindField->SetText(Regex->isChecked() ? EscapedForRegex(text) : text);
}

TSearchOptions TFindBar::Options() const {
    // Case, whole words, expression: all three values are bool, so swapping two of them would
    // still compile.
    return {MatchCase->isChecked(), WholeWords->isChecked(), Regex->isChecked()};
}

void TFindBar::FindNext() {
    RunGuarded(this, [this] {
        // Open may fill the field from the selection but starts no search itself; the user
        // confirms the pattern with Enter or another F3.
        if (!fSession.HasPattern()) return Open(TMode::Find);
        fSession.FindNext();
    });
}

void TFindBar::FindPrevious() {
    RunGuarded(this, [this] {
        if (!fSession.HasPattern()) return Open(TMode::Find);
        fSession.FindPrevious();
    });
}

void TFindBar::StopOrClose() {
    // Stop tells whether there was anything to stop. While a search runs, the first Escape ends it
    // and leaves the bar open, and a second one closes the bar.
    if (!fSession.Stop()) Close();
}

void TFindBar::PatternChanged() {
    // The pattern and options go over together, so a toggled box takes effect without the text
    // being edited.
    RunGuarded(this, [this] { fSession.SetPattern(FindField->Text(), Options()); });
}

void TFindBar::Replace() {
    // The replacement is read at the moment of the command, which is why edits of its field are
    // not wired to the session.
    RunGuarded(this, [this] { fSession.Replace(ReplaceField->Text()); });
}

void TFindBar::ReplaceAll() {
    RunGuarded(this, [this] { fSession.ReplaceAll(ReplaceField->Text()); });
}

void TFindBar::GoToLine() {
    RunGuarded(this, [this] {
        const std::optional<TLinePlace> place = ParseLinePlace(LineField->Text().toStdString());
        if (!place) {
            // Text that does not parse keeps the bar open with the notice, and the caret stays
            // where it was.
            fLineNotice = QStringLiteral("Неверный номер строки");
            return ShowStatus();
        }
        const TBufferCoord at = fArea.Buffer().NearestPlace(*place);
        // Both ends are the same place, so the range is empty. Close comes after it and moves the
        // focus to the editing area.
        fArea.ShowRange(at, at);
        Close();
    });
}

void TFindBar::ShowStatus() {
    const bool goingTo = fMode == TMode::GoToLine;
    const TSearchSession::TFault fault = fSession.Fault();
    // The fields are marked whatever the mode, so a bad pattern is still marked when the find row
    // comes back.
    FindField->SetBad(fault == TSearchSession::TFault::Pattern);
    ReplaceField->SetBad(fault == TSearchSession::TFault::Replacement);
    LineField->SetBad(!fLineNotice.isEmpty());
    // Only the current mode's fault colours the label: a bad pattern left in the hidden find field
    // does not turn the go-to message red.
    const bool faulty = goingTo ? !fLineNotice.isEmpty() : fault != TSearchSession::TFault::None;
    // An empty style sheet removes the red and returns the label to its inherited colour.
    Status->setStyleSheet(faulty ? FaultText : QString());
    Status->setText(goingTo ? fLineNotice : fSession.StatusText());
}
