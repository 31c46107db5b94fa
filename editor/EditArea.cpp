#include "EditArea.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDropEvent>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QUrl>
#include <algorithm>
#include <limits>
#include <mutex>

#include "AccessibleText.h"
#include "BusyCursor.h"
#include "Callbacks.h"
#include "CaretLineQuery.h"
#include "Clipboard.h"
#include "DocumentText.h"
#include "EditAreaAccessible.h"
#include "EditFont.h"
#include "EditMenu.h"
#include "ErrorGuard.h"
#include "KeyMapping.h"
#include "LineUnits.h"
#include "ScopeGuard.h"
#include "SearchErrors.h"
#include "Utf8Line.h"

namespace {

constexpr int WhiteSpaceCategory = 4;
constexpr int CaretWidth = 2;
// How often a selection dragged beyond the text scrolls the view on.
constexpr int AutoScrollInterval = 50;

// Division rounding down, so that a point above or left of the text counts
// cells back from the first one.
int CellsFrom(int distance, int cell) {
    return distance >= 0 ? distance / cell : -((-distance + cell - 1) / cell);
}

// Ctrl or Alt alone makes a key a command, never text; both together are
// AltGr on some keyboards, which types characters.
bool IsTypedText(const QString& text, Qt::KeyboardModifiers modifiers) {
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    if (text.isEmpty() || ctrl != alt) return false;
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() != 0x7F; });
}

}  // namespace

TEditArea::TEditArea(QWidget* parent)
    : QAbstractScrollArea(parent), fKeystrokes(EditAreaKeystrokes()) {
    setFont(CourierFont());
    setFrameShape(QFrame::StyledPanel);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Text and files dragged from other programs; a drag of the area's own
    // selection is the mouse's and never reaches these events.
    viewport()->setAcceptDrops(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setCursor(Qt::IBeamCursor);
    // Every pixel is painted by us, so Qt need not clear first: no flicker.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    HookModel();
    connect(verticalScrollBar(), &QScrollBar::sliderMoved, this, &TEditArea::ShowScrollHint);
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, [] { QToolTip::hideText(); });
    // Once for the program: a factory installed twice would be asked twice.
    static std::once_flag accessible;
    std::call_once(accessible, [] { QAccessible::installFactory(EditAreaAccessibleFactory); });
    fAutoScroll.setInterval(AutoScrollInterval);
    connect(&fAutoScroll, &QTimer::timeout, this, &TEditArea::AutoScroll);
    MeasureCharCell();
}

TEditArea::~TEditArea() {
    Detach(fModel.OnRepaint, fModel.OnReset, fModel.OnLinesChanged, fModel.OnEdited,
           fModel.OnChanged, fModel.OnAppearanceChanged, fModel.Lines().OnChanging);
}

void TEditArea::HookModel() {
    fModel.OnRepaint = [this](const TRepaint& repaint) { Repaint(repaint); };
    fModel.OnReset = [this] {
        verticalScrollBar()->setValue(0);
        horizontalScrollBar()->setValue(0);
        if (OnDocumentChanged) OnDocumentChanged();
    };
    fModel.OnLinesChanged = [this](const TTextChange& change) {
        // The pair on screen keeps to its lines until it is looked for again.
        fBrackets = PairAfter(fBrackets, change.Lines);
        if (fAccessibleText) fAccessibleText->Follow(change);
    };
    fModel.OnEdited = [this](const TTextEdit& edit) {
        if (fAccessibleText) fAccessibleText->Edited(edit);
        if (OnEdited) OnEdited(edit);
    };
    fModel.OnChanged = [this] {
        UpdateScrollRanges();
        // Looked for again when a command ends or the area next paints, not
        // once for every line a caller adds.
        fBracketsStale = true;
        // A match across lines may come or go on lines the changes left as
        // they were, so the marks on all of them are drawn again.
        if (fMarksPattern) viewport()->update();
        // A command's changes are told together once it ends.
        if (!fModel.InUpdate()) TellTextChanged();
        if (OnDocumentChanged) OnDocumentChanged();
    };
    fModel.OnAppearanceChanged = [this] {
        MeasureCharCell();
        Repaint(TRepaint::All());
    };
    fModel.Lines().OnChanging = [this](TLineStore&) { fPrimary.DocumentChanging(); };
}

void TEditArea::SetHighlighter(TCustomHighlighter* highlighter) {
    if (highlighter == Highlighter()) return;
    fModel.SetHighlighter(highlighter);
    MeasureCharCell();
}

void TEditArea::EndUpdate() {
    fModel.EndUpdate();
    if (!fModel.InUpdate()) TellTextChanged();
}

template <class Body>
void TEditArea::Perform(Body&& body) {
    const TSelection before = fModel.Buffer().Selection();
    BeginUpdate();
    {
        const TScopeGuard end([this] { EndUpdate(); });
        body();
    }
    ShowCaretMove(before);
}

void TEditArea::ExecuteCommand(TEditCommand command, std::string_view text) {
    const TBusyCursor busy(fModel.MayTakeLong(command));
    Perform([&] { fModel.Execute(command, text); });
}

void TEditArea::ScrollToLine(int topLine) { verticalScrollBar()->setValue(topLine); }

void TEditArea::CopyToClipboard(TClipboardText text) { ::CopyToClipboard(std::move(text)); }

std::shared_ptr<const TClipboardText> TEditArea::ClipboardText() const { return ::ClipboardText(); }

void TEditArea::Repaint(const TRepaint& repaint) {
    constexpr int Last = std::numeric_limits<int>::max();
    int first = repaint.First;
    int last = repaint.Last;
    switch (repaint.Extent) {
        case TRepaint::Nothing:
            return;
        case TRepaint::Lines:
            break;
        case TRepaint::ToDocumentEnd:
            last = std::max(first, fModel.Lines().Count() - 1);
            break;
        case TRepaint::ToWindowEnd:
            last = std::max(first, TopLine() + LinesInWindow());
            break;
        case TRepaint::Everything:
            first = 0;
            last = Last;
            break;
    }
    if (OnLinesInvalidated) OnLinesInvalidated(first, last);
    InvalidateLines(first, last);
}

void TEditArea::InvalidateLines(int first, int last) {
    const int top = TopLine();
    const int rows = viewport()->height() / fLineHeight + 1;
    first = std::max(first, top);
    last = std::min(last, top + rows);
    if (first > last) return;
    viewport()->update(0, (first - top) * fLineHeight, viewport()->width(),
                       (last - first + 1) * fLineHeight);
}

void TEditArea::InvalidateSelection(const TSelection& before) {
    const TSelection& after = fModel.Buffer().Selection();
    if (before == after) return;
    InvalidateLines(before.Begin().Line, before.End().Line);
    InvalidateLines(after.Begin().Line, after.End().Line);
}

std::optional<TBracketPair> TEditArea::HighlightedBrackets() {
    if (fBracketsStale) RefreshBrackets();
    return fBrackets;
}

void TEditArea::RefreshBrackets() {
    fBracketsStale = false;
    std::optional<TBracketPair> pair;
    if (fModel.Buffer().Options.BracketHighlight)
        pair = BracketPairAt(fModel.Lines(), fModel.Buffer().Caret());
    if (pair == fBrackets) return;
    for (const std::optional<TBracketPair>& shown : {fBrackets, pair}) {
        if (!shown) continue;
        InvalidateLines(shown->Bracket.Line, shown->Bracket.Line);
        InvalidateLines(shown->Match.Line, shown->Match.Line);
    }
    fBrackets = pair;
}

void TEditArea::ShowCaretMove(const TSelection& before) {
    EnsureCaretVisible();
    InvalidateSelection(before);
    RefreshBrackets();
    fPrimary.SelectionChanged();
    TellCaretMoved(before);
    if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
}

void TEditArea::MeasureCharCell() {
    QFont widthFont = font();
    QFont heightFont = font();
    if (const TCustomHighlighter* highlighter = Highlighter()) {
        for (int i = 0; i < highlighter->AttributeCount(); ++i) {
            const TFontStyles style = highlighter->AttributeAt(i)->Style();
            if (style.Contains(fsBold)) widthFont.setBold(true);
            if (style.Contains(fsItalic)) heightFont.setItalic(true);
        }
    }
    const QFontMetrics widthMetrics(widthFont);
    const QFontMetrics heightMetrics(heightFont);
    fCharWidth = std::max(1, widthMetrics.horizontalAdvance(QLatin1Char('M')));
    fLineHeight = std::max(1, heightMetrics.height());
    fAscent = heightMetrics.ascent();
    UpdateScrollRanges();
}

int TEditArea::TopLine() const { return verticalScrollBar()->value(); }
int TEditArea::LeftColumn() const { return horizontalScrollBar()->value(); }
int TEditArea::LinesInWindow() const { return std::max(1, viewport()->height() / fLineHeight); }

int TEditArea::ColumnsInWindow() const {
    return std::max(1, (viewport()->width() - GutterWidth - TextOffset) / fCharWidth);
}

QPoint TEditArea::PointOf(TBufferCoord place) const {
    return {
        GutterWidth + TextOffset + (fModel.Buffer().ColumnOf(place) - LeftColumn()) * fCharWidth,
        (place.Line - TopLine()) * fLineHeight};
}

void TEditArea::UpdateScrollRanges() {
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, std::max(0, fModel.Buffer().LineCount() - LinesInWindow()));
    vertical->setPageStep(LinesInWindow());
    QScrollBar* horizontal = horizontalScrollBar();
    const int columns = std::max(fModel.Buffer().Options.MaxLeftChar, fModel.WidestColumns() + 1);
    horizontal->setRange(0, std::max(0, columns - ColumnsInWindow()));
    horizontal->setPageStep(ColumnsInWindow());
}

void TEditArea::EnsureCaretVisible() {
    const TBufferCoord caret = fModel.Buffer().Caret();
    const int top = TopLine();
    if (caret.Line < top)
        verticalScrollBar()->setValue(caret.Line);
    else if (caret.Line >= top + LinesInWindow())
        verticalScrollBar()->setValue(caret.Line - LinesInWindow() + 1);
    const int column = fModel.Buffer().ColumnOf(caret);
    if (column >= horizontalScrollBar()->maximum() + ColumnsInWindow())
        horizontalScrollBar()->setMaximum(column - ColumnsInWindow() + 1);
    const int left = LeftColumn();
    if (column < left)
        horizontalScrollBar()->setValue(column);
    else if (column >= left + ColumnsInWindow())
        horizontalScrollBar()->setValue(column - ColumnsInWindow() + 1);
}

// The caret's own scrolling, which follows, then keeps the caret in view
// when the range is larger than the window.
void TEditArea::CentreWhenHidden(TBufferCoord begin, TBufferCoord end) {
    const int rows = LinesInWindow();
    if (begin.Line < TopLine() || end.Line >= TopLine() + rows)
        verticalScrollBar()->setValue((begin.Line + end.Line - rows) / 2 + 1);
    const int first = std::min(fModel.Buffer().ColumnOf(begin), fModel.Buffer().ColumnOf(end));
    const int last = std::max(fModel.Buffer().ColumnOf(begin), fModel.Buffer().ColumnOf(end));
    const int columns = ColumnsInWindow();
    // A range that fits in the first columns is shown with its line's start.
    if (first < LeftColumn() || last >= LeftColumn() + columns)
        horizontalScrollBar()->setValue(last < columns ? 0 : (first + last - columns) / 2 + 1);
}

void TEditArea::ShowScrollHint(int topLine) {
    if (!fModel.Buffer().Options.ShowScrollHint) return;
    const QString text = QStringLiteral("Верхняя строка: %1").arg(topLine + 1);
    // Left of the scroll bar, level with the pointer that drags it.
    const QScrollBar* bar = verticalScrollBar();
    const int width = QFontMetrics(QToolTip::font()).horizontalAdvance(text) + 16;
    const QPoint at = bar->mapToGlobal(QPoint(-width, bar->mapFromGlobal(QCursor::pos()).y()));
    QToolTip::showText(at, text, verticalScrollBar());
}

TBufferCoord TEditArea::PlaceAt(QPoint point) const {
    // The nearer edge of the character under point, which may span more than
    // one cell: a wide character or a tab.
    const TBufferCoord cell = CellAt(point);
    const int first = fModel.Buffer().ColumnOf(cell);
    const int after = fModel.Buffer()
                          .Chars(fModel.Lines().GetLine(cell.Line), fModel.Lines().TabWidth())
                          .ColumnAfter(cell.Byte, first);
    const int x = point.x() - GutterWidth - TextOffset + LeftColumn() * fCharWidth;
    return 2 * x >= (first + after) * fCharWidth ? fModel.Buffer().PlaceAt(cell.Line, after) : cell;
}

TBufferCoord TEditArea::CellAt(QPoint point) const {
    // A point above or left of the text, where a dragged selection goes,
    // lies on the lines and columns before the first ones shown.
    const int line = std::max(0, TopLine() + CellsFrom(point.y(), fLineHeight));
    const int x = point.x() - GutterWidth - TextOffset;
    const int column = std::max(0, LeftColumn() + CellsFrom(x, fCharWidth));
    return fModel.Buffer().PlaceAt(line, column);
}

TRunDefaults TEditArea::Defaults() const {
    TGraphicsColor background = DefaultColor;
    if (const TCustomHighlighter* highlighter = Highlighter())
        if (const THighlighterAttributes* space = highlighter->DefaultAttribute(WhiteSpaceCategory))
            if (space->Background() != clNone) background = space->Background();
    return {clWindowText, background, {}};
}

// With WantTabs off, Tab moves the focus on as in a dialog. The main window
// has no other control, and moving on would come straight back here, so Tab
// then stays the editing area's own key rather than doing nothing at all.
bool TEditArea::focusNextPrevChild(bool next) {
    if (fModel.Buffer().Options.WantTabs || !OtherControlTakesFocus()) return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

bool TEditArea::OtherControlTakesFocus() const {
    for (QWidget* other = nextInFocusChain(); other && other != this;
         other = other->nextInFocusChain()) {
        if (other->window() == window() && !isAncestorOf(other) &&
            (other->focusPolicy() & Qt::TabFocus) && other->isEnabled() &&
            other->isVisibleTo(window()))
            return true;
    }
    return false;
}

void TEditArea::keyPressEvent(QKeyEvent* event) {
    RunGuarded(this, [&] {
        const TEditCommand command = CommandFor(fKeystrokes, ShortCutOf(*event));
        if (command != ecNone) {
            ExecuteCommand(command);
        } else if (IsTypedText(event->text(), event->modifiers())) {
            ExecuteCommand(ecChar, DocumentBytes(event->text(), fModel.Lines().Encoding()));
        } else {
            event->ignore();
            return;
        }
        event->accept();
    });
}

void TEditArea::inputMethodEvent(QInputMethodEvent* event) {
    RunGuarded(this, [&] {
        const std::string text = DocumentBytes(event->commitString(), fModel.Lines().Encoding());
        if (!text.empty() || event->replacementLength() > 0)
            CommitComposed(text, event->replacementStart(), event->replacementLength());
        const int caretLine = fModel.Buffer().Caret().Line;
        if (fPreedit.Update(*event)) InvalidateLines(caretLine, caretLine);
        event->accept();
    });
}

void TEditArea::CommitComposed(std::string_view text, int replaceFrom, int replaceLength) {
    Perform([&] {
        TEditBuffer& buffer = fModel.Buffer();
        if (replaceLength > 0) {
            const TBufferCoord caret = buffer.Caret();
            const std::string_view line = fModel.Lines().GetLine(caret.Line);
            const TTextEncoding encoding = fModel.Lines().Encoding();
            const int cursor = UnitsBefore(line, caret.Byte, encoding);
            const int from = std::max(0, cursor + replaceFrom);
            buffer.Select({caret.Line, ByteOfUnit(line, from, encoding)},
                          {caret.Line, ByteOfUnit(line, from + replaceLength, encoding)});
        }
        if (text.empty())
            buffer.DeleteSelection();
        else
            fModel.Execute(ecChar, text);
    });
}

QVariant TEditArea::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
        case Qt::ImEnabled:
            return true;
        case Qt::ImHints:
            return static_cast<int>(Qt::ImhMultiLine);
        case Qt::ImFont:
            return font();
        case Qt::ImCursorRectangle:
        case Qt::ImAnchorRectangle:
            return CaretRectangle();
        default:
            break;
    }
    const TSelection& selection = fModel.Buffer().Selection();
    const TBufferCoord caret = selection.Caret();
    const TBufferCoord anchor = selection.Anchor();
    const std::string_view line = fModel.Lines().GetLine(caret.Line);
    const int anchorByte = anchor.Line < caret.Line   ? 0
                           : anchor.Line > caret.Line ? static_cast<int>(line.size())
                                                      : anchor.Byte;
    const QVariant answer =
        CaretLineAnswer(query, line, caret.Byte, anchorByte, fModel.Lines().Encoding());
    return answer.isValid() ? answer : QAbstractScrollArea::inputMethodQuery(query);
}

QRect TEditArea::CaretRectangle() const {
    const QPoint at = PointOf(fModel.Buffer().Caret()) +
                      QPoint(fPreedit.CellsBefore(fPreedit.Cursor()) * fCharWidth, 0);
    return QRect(viewport()->geometry().topLeft() + at, QSize(CaretWidth, fLineHeight));
}

// A press inside the selection may start dragging it; whether it does is
// known only once the pointer has moved far enough.
void TEditArea::mousePressEvent(QMouseEvent* event) {
    // A click ends the composing, as it would in any text field.
    if (!fPreedit.IsEmpty()) QGuiApplication::inputMethod()->commit();
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::MiddleButton)
        return RunGuarded(this, [&] { PastePrimarySelection(point); });
    if (event->button() != Qt::LeftButton) return;
    RunGuarded(this, [&] {
        fDragPoint = point;
        if (IsTripleClick(point)) {
            fDoubleClicked.invalidate();
            fMouseDrag = TMouseDrag::Selecting;
            return SelectLine(CellAt(point).Line);
        }
        const bool shift = event->modifiers() & Qt::ShiftModifier;
        if (!shift && fModel.Buffer().Options.DragDropEditing &&
            fModel.Buffer().Shape().Contains(CellAt(point))) {
            fMouseDrag = TMouseDrag::DragPending;
            fPressPoint = point;
            return;
        }
        fMouseDrag = TMouseDrag::Selecting;
        Perform([&] { fModel.Buffer().MoveCaret(PlaceAt(point), shift); });
    });
}

void TEditArea::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    RunGuarded(this, [&] {
        const QPoint point = event->position().toPoint();
        switch (fMouseDrag) {
            case TMouseDrag::DragPending:
                if ((point - fPressPoint).manhattanLength() < QApplication::startDragDistance())
                    return;
                fMouseDrag = TMouseDrag::DraggingText;
                viewport()->setCursor(Qt::DragMoveCursor);
                [[fallthrough]];
            case TMouseDrag::DraggingText:
                fDropPlace = PlaceAt(point);
                viewport()->update();
                return;
            case TMouseDrag::Selecting:
                fDragPoint = point;
                if (viewport()->rect().contains(point) && point.x() >= GutterWidth)
                    fAutoScroll.stop();
                else if (!fAutoScroll.isActive())
                    fAutoScroll.start();
                return Perform([&] { fModel.Buffer().MoveCaret(PlaceAt(point), true); });
            case TMouseDrag::None:
                return;
        }
    });
}

void TEditArea::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const TMouseDrag drag = std::exchange(fMouseDrag, TMouseDrag::None);
    fAutoScroll.stop();
    viewport()->setCursor(Qt::IBeamCursor);
    RunGuarded(this, [&] {
        if (drag == TMouseDrag::DragPending) {
            Perform([&] { fModel.Buffer().MoveCaret(PlaceAt(fPressPoint), false); });
        } else if (drag == TMouseDrag::DraggingText) {
            // Ctrl held at the drop copies, as in a file manager.
            const bool copy = event->modifiers() & Qt::ControlModifier;
            viewport()->update();
            Perform([&] { fModel.Buffer().DropSelection(fDropPlace, copy); });
        }
    });
}

void TEditArea::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    RunGuarded(this, [&] {
        fMouseDrag = TMouseDrag::Selecting;
        fDoubleClicked.start();
        fDoubleClickPoint = event->position().toPoint();
        const TBufferCoord cell = CellAt(fDoubleClickPoint);
        Perform([&] { fModel.Buffer().SelectWordAt(cell, ClickWordChars(Highlighter())); });
    });
}

void TEditArea::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu = MakeEditMenu(*this);
    menu->exec(event->globalPos());
}

namespace {

// The first local file among what is dragged, empty when there is none.
QString DroppedFile(const QMimeData& dragged) {
    for (const QUrl& url : dragged.urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return {};
}

bool CanTake(const QMimeData& dragged) {
    return dragged.hasText() || !DroppedFile(dragged).isEmpty();
}

}  // namespace

void TEditArea::dragEnterEvent(QDragEnterEvent* event) {
    if (!CanTake(*event->mimeData())) return event->ignore();
    fOutsideDragOver = true;
    ShowDropPlace(PlaceAt(event->position().toPoint()));
    event->acceptProposedAction();
}

void TEditArea::dragMoveEvent(QDragMoveEvent* event) {
    if (!CanTake(*event->mimeData())) return event->ignore();
    ShowDropPlace(PlaceAt(event->position().toPoint()));
    event->acceptProposedAction();
}

void TEditArea::ShowDropPlace(TBufferCoord place) {
    InvalidateLines(fDropPlace.Line, fDropPlace.Line);
    InvalidateLines(place.Line, place.Line);
    fDropPlace = place;
}

void TEditArea::dragLeaveEvent(QDragLeaveEvent*) {
    fOutsideDragOver = false;
    InvalidateLines(fDropPlace.Line, fDropPlace.Line);
}

// A file is opened; text goes in at the drop point in the document's
// encoding, as a paste of it there would.
void TEditArea::dropEvent(QDropEvent* event) {
    fOutsideDragOver = false;
    InvalidateLines(fDropPlace.Line, fDropPlace.Line);
    const QMimeData& dropped = *event->mimeData();
    const QString file = DroppedFile(dropped);
    if (file.isEmpty() && !dropped.hasText()) return event->ignore();
    event->acceptProposedAction();
    if (!file.isEmpty()) {
        // Opened once the drop is over: the program it came from waits for
        // the drop to end, and should not wait for the file to load.
        QTimer::singleShot(0, this, [this, file] {
            if (OnFileDropped) OnFileDropped(file);
        });
        return;
    }
    const TBufferCoord place = PlaceAt(event->position().toPoint());
    const TClipboardText text{dropped.text().toStdString(), smNormal, TTextEncoding::Utf8};
    RunGuarded(this, [&] {
        Perform([&] {
            fModel.Buffer().MoveCaret(place, false);
            fModel.Paste(text);
        });
    });
    setFocus();
}

TAccessibleText& TEditArea::AccessibleText() {
    if (!fAccessibleText) fAccessibleText = std::make_unique<TAccessibleText>(fModel.Lines());
    return *fAccessibleText;
}

// Kept up to date once a screen reader has read the text; until then
// nothing is counted or told.
void TEditArea::TellTextChanged() {
    if (!fAccessibleText) return;
    const TAccessibleText::TChanges changes = fAccessibleText->TakeChanges();
    if (!QAccessible::isActive()) return;
    if (changes.Whole) {
        QAccessibleEvent replaced(this, QAccessible::DocumentContentChanged);
        QAccessible::updateAccessibility(&replaced);
    }
    for (const TAccessibleText::TChange& change : changes.Edits) {
        if (!change.Removed.isEmpty()) {
            QAccessibleTextRemoveEvent removed(this, change.Position, change.Removed);
            QAccessible::updateAccessibility(&removed);
        }
        if (!change.Inserted.isEmpty()) {
            QAccessibleTextInsertEvent inserted(this, change.Position, change.Inserted);
            QAccessible::updateAccessibility(&inserted);
        }
    }
}

void TEditArea::TellCaretMoved(const TSelection& before) {
    if (!fAccessibleText || !QAccessible::isActive()) return;
    const TSelection& after = fModel.Buffer().Selection();
    if (after.Caret() != before.Caret()) {
        QAccessibleTextCursorEvent moved(this, fAccessibleText->OffsetOf(after.Caret()));
        QAccessible::updateAccessibility(&moved);
    }
    const bool anySelected = !after.IsEmpty() || !before.IsEmpty();
    if (anySelected && (after.Begin() != before.Begin() || after.End() != before.End())) {
        QAccessibleTextSelectionEvent selected(this, fAccessibleText->OffsetOf(after.Begin()),
                                               fAccessibleText->OffsetOf(after.End()));
        QAccessible::updateAccessibility(&selected);
    }
}

void TEditArea::SelectRange(TBufferCoord anchor, TBufferCoord caret) {
    RunGuarded(this, [&] { Perform([&] { fModel.Buffer().Select(anchor, caret); }); });
}

void TEditArea::ReplaceRange(TBufferCoord from, TBufferCoord to, std::string_view bytes) {
    RunGuarded(this, [&] {
        Perform([&] {
            TEditBuffer& buffer = fModel.Buffer();
            buffer.Select(from, to);
            if (bytes.empty())
                buffer.DeleteSelection();
            else
                buffer.Paste(bytes);
        });
    });
}

void TEditArea::ReplaceText(TBufferCoord start, TBufferCoord end, std::string_view bytes) {
    RunGuarded(this, [&] { Perform([&] { fModel.Buffer().ReplaceText(start, end, bytes); }); });
}

void TEditArea::ReplaceSpans(std::vector<TSpanReplacement>& spans) {
    RunGuarded(this, [&] { Perform([&] { fModel.Buffer().ReplaceSpans(spans); }); });
}

void TEditArea::ShowRange(TBufferCoord anchor, TBufferCoord caret) {
    RunGuarded(this, [&] {
        Perform([&] {
            TEditBuffer& buffer = fModel.Buffer();
            buffer.Select(anchor, caret);
            CentreWhenHidden(buffer.Selection().Begin(), buffer.Selection().End());
        });
    });
}

void TEditArea::SetSearchMarks(std::shared_ptr<const TSearchPattern> pattern) {
    if (pattern && pattern->IsEmpty()) pattern = nullptr;
    if (pattern == fMarksPattern) return;
    fMarksPattern = std::move(pattern);
    viewport()->update();
}

bool TEditArea::IsTripleClick(QPoint point) const {
    return fDoubleClicked.isValid() &&
           !fDoubleClicked.hasExpired(QApplication::doubleClickInterval()) &&
           (point - fDoubleClickPoint).manhattanLength() < QApplication::startDragDistance();
}

// The whole line with its line break, so that a drag or a copy takes lines.
void TEditArea::SelectLine(int line) {
    Perform([&] {
        TEditBuffer& buffer = fModel.Buffer();
        const bool last = line + 1 >= buffer.LineCount();
        const int size = static_cast<int>(fModel.Lines().GetLine(line).size());
        buffer.Select({line, 0}, last ? TBufferCoord{line, size} : TBufferCoord{line + 1, 0});
    });
}

void TEditArea::AutoScroll() {
    if (fMouseDrag != TMouseDrag::Selecting) return fAutoScroll.stop();
    // The place under the pointer lies beyond the lines or columns shown, so
    // bringing the caret there scrolls by as much as the pointer is beyond.
    RunGuarded(this,
               [&] { Perform([&] { fModel.Buffer().MoveCaret(PlaceAt(fDragPoint), true); }); });
}

void TEditArea::PastePrimarySelection(QPoint point) {
    if (!QApplication::clipboard()->supportsSelection()) return;
    const std::shared_ptr<const TClipboardText> text = ::ClipboardText(QClipboard::Selection);
    if (!text) return;
    const TBusyCursor busy(fModel.MayTakeLong(ecPaste));
    Perform([&] {
        fModel.Buffer().MoveCaret(PlaceAt(point), false);
        fModel.Paste(*text);
    });
}

void TEditArea::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRanges();
}

void TEditArea::scrollContentsBy(int, int) { viewport()->update(); }

void TEditArea::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    InvalidateLines(fModel.Buffer().Caret().Line, fModel.Buffer().Caret().Line);
}

void TEditArea::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    InvalidateLines(fModel.Buffer().Caret().Line, fModel.Buffer().Caret().Line);
}

void TEditArea::paintEvent(QPaintEvent* event) {
    try {
        // A pair found only now repaints its lines once more.
        if (fBracketsStale) RefreshBrackets();
        QPainter painter(viewport());
        PaintLines(painter, event->rect());
        PaintMargins(painter, event->rect());
        PaintCaret(painter);
        PaintPreedit(painter);
        PaintDropCaret(painter);
    } catch (...) {
        // Painting never throws: what could not be drawn shows at the next one.
    }
}

TEditArea::TShownPart TEditArea::ShownPart(int line, const TUtf8Line& text) {
    // The left edge is found from the line's nearest column mark, the right
    // one goes on from the left one.
    const int left = LeftColumn();
    const TCharPlace first = fModel.Buffer().Columns().PlaceOfColumn(line, left);
    const TCharPlace last = text.PlaceOfColumn(left + ColumnsInWindow() + 1, first);
    return {first, std::min(text.NextChar(last.Byte), text.Size())};
}

std::optional<TSearchMarks> TEditArea::ShownMarks() {
    if (!fMarksPattern) return std::nullopt;
    const TLineStore& lines = fModel.Lines();
    const int top = TopLine();
    const int end = std::min(lines.Count(), top + (viewport()->height() - 1) / fLineHeight + 1);
    std::vector<TShownBytes> shown;
    for (int line = top; line < end; ++line) {
        const TShownPart part =
            ShownPart(line, fModel.Buffer().Chars(lines.GetLine(line), lines.TabWidth()));
        shown.push_back({part.First.Byte, part.End});
    }
    try {
        return TSearchMarks(lines, *fMarksPattern, top, shown);
    } catch (const ESearchLimit&) {
        // Too costly a pattern for this text marks nothing, and the text is
        // painted all the same.
        return std::nullopt;
    }
}

std::vector<TLineSpan> TEditArea::BracketsOn(int line) const {
    std::vector<TLineSpan> brackets;
    if (!fBrackets) return brackets;
    for (const TBufferCoord bracket : {fBrackets->Bracket, fBrackets->Match})
        if (bracket.Line == line) brackets.push_back({bracket.Byte, bracket.Byte + 1});
    std::sort(brackets.begin(), brackets.end(),
              [](const TLineSpan& a, const TLineSpan& b) { return a.Begin < b.Begin; });
    return brackets;
}

void TEditArea::PaintLines(QPainter& painter, const QRect& area) {
    const TRunDefaults defaults = Defaults();
    const int top = TopLine();
    const int left = LeftColumn();
    const TLineGeometry geometry{
        GutterWidth + TextOffset, left, fCharWidth, fLineHeight, fAscent, fModel.Lines().TabWidth(),
        fModel.Lines().Encoding()};
    TEditPainter linePainter(painter, geometry, palette(), font());
    linePainter.Observer = OnPaintRun;
    const TSelectionShape selection = fModel.Buffer().Shape();
    const std::optional<TSearchMarks> marks = ShownMarks();
    for (int line = top + area.top() / fLineHeight; line <= top + area.bottom() / fLineHeight;
         ++line) {
        const int y = (line - top) * fLineHeight;
        const QRect row(GutterWidth, y, viewport()->width() - GutterWidth, fLineHeight);
        painter.fillRect(row, ToQColor(defaults.Background, palette()));
        if (line >= fModel.Lines().Count()) continue;
        // A glyph of a fallback font can be taller than the row. Drawn
        // unclipped it would reach into the rows beside it, which a repaint
        // of those rows alone leaves as it is while a whole one covers it.
        painter.save();
        painter.setClipRect(row, Qt::IntersectClip);
        const std::string_view bytes = fModel.Lines().GetLine(line);
        const TUtf8Line text = fModel.Buffer().Chars(bytes, fModel.Lines().TabWidth());
        // The painter goes on from the first shown character too.
        const TShownPart shown = ShownPart(line, text);
        std::vector<TTextRun> runs =
            LineRuns(Highlighter(), fModel.Lines(), line, shown.First.Byte, shown.End, defaults,
                     fModel.StateBefore(line, shown.First.Byte));
        linePainter.PaintLine(line, y, bytes, shown.First, runs, selection.SpanOn(line));
        linePainter.FrameMarks(y, bytes, shown.First, shown.End, BracketsOn(line),
                               BracketFrameColor);
        if (marks)
            linePainter.FrameMarks(y, bytes, shown.First, shown.End, marks->On(line),
                                   SearchMarkColor);
        painter.restore();
    }
}

void TEditArea::PaintMargins(QPainter& painter, const QRect& area) {
    // The runs leave the font of whichever line was painted last, and a
    // partial repaint ends on another line than a whole one: the bookmark
    // digits would change their look with the lines repainted beside them.
    painter.setFont(font());
    fGutter.Paint(painter, area, TopLine(), fLineHeight, fModel.Bookmarks(), palette());
    const int edge = GutterWidth + TextOffset + (RightEdge - LeftColumn()) * fCharWidth;
    if (edge > GutterWidth) {
        painter.setPen(ToQColor(RightEdgeColor, palette()));
        painter.drawLine(edge, area.top(), edge, area.bottom());
    }
}

void TEditArea::PaintCaret(QPainter& painter) {
    if (!hasFocus()) return;
    const QPoint at = PointOf(fModel.Buffer().Caret());
    if (at.x() < GutterWidth) return;
    if (fModel.Buffer().Options.InsertMode) {
        painter.fillRect(at.x(), at.y(), CaretWidth, fLineHeight,
                         ToQColor(clWindowText, palette()));
    } else {
        // The block covers every cell of the character that typing replaces.
        const TBufferCoord caret = fModel.Buffer().Caret();
        const TUtf8Line text =
            fModel.Buffer().Chars(fModel.Lines().GetLine(caret.Line), fModel.Lines().TabWidth());
        const int column = fModel.Buffer().ColumnOf(caret);
        const int cells = text.ColumnAfter(caret.Byte, column) - column;
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        painter.fillRect(at.x(), at.y(), cells * fCharWidth, fLineHeight, Qt::black);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
}

// Where dragged text would land, shown while it is dragged.
void TEditArea::PaintDropCaret(QPainter& painter) {
    if (fMouseDrag != TMouseDrag::DraggingText && !fOutsideDragOver) return;
    const QPoint at = PointOf(fDropPlace);
    if (at.x() >= GutterWidth)
        painter.fillRect(at.x(), at.y(), CaretWidth, fLineHeight,
                         QBrush(ToQColor(clWindowText, palette()), Qt::Dense4Pattern));
}

// Over the cells from the caret on, on top of the caret itself; the text it
// hides shows again once the composing ends. Kept to the caret's row, which is
// all that is repainted when the composing ends.
void TEditArea::PaintPreedit(QPainter& painter) {
    if (fPreedit.IsEmpty()) return;
    const QPoint at = PointOf(fModel.Buffer().Caret());
    painter.save();
    painter.setClipRect(GutterWidth, at.y(), viewport()->width() - GutterWidth, fLineHeight,
                        Qt::IntersectClip);
    fPreedit.Paint(painter, at,
                   {font(), fCharWidth, fLineHeight, fAscent, ToQColor(clWindowText, palette()),
                    ToQColor(Defaults().Background, palette())});
    painter.restore();
}
