#include "EditArea.h"

#include <QApplication>
#include <QCursor>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>
#include <limits>

#include "Clipboard.h"
#include "EditFont.h"
#include "ErrorGuard.h"
#include "KeyMapping.h"
#include "Utf8Line.h"

namespace {

constexpr int WhiteSpaceCategory = 4;
constexpr int CaretWidth = 2;

bool IsSelectionMove(TEditCommand command) {
    return command > ecSelection && command <= ecSelEditorBottom;
}

bool IsMovement(TEditCommand command) {
    return (command >= ecLeft && command <= ecEditorBottom) || IsSelectionMove(command);
}

bool IsBookmarkCommand(TEditCommand command) {
    return (command >= ecGotoMarker0 && command <= ecGotoMarker9) ||
           (command >= ecSetMarker0 && command <= ecSetMarker9);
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
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setCursor(Qt::IBeamCursor);
    // Every pixel is painted by us, so Qt need not clear first: no flicker.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    HookStore();
    fRescan.OnAppearanceChanged = [this] {
        MeasureCharCell();
        Repaint(TRepaint::All());
    };
    connect(verticalScrollBar(), &QScrollBar::sliderMoved, this, &TEditArea::ShowScrollHint);
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, [] { QToolTip::hideText(); });
    MeasureCharCell();
}

TEditArea::~TEditArea() {
    fLines.OnLineReplaced = nullptr;
    fLines.OnLineAdded = nullptr;
    fLines.OnLineDeleted = nullptr;
    fLines.OnLineInserted = nullptr;
    fLines.OnLinesCleared = nullptr;
    fLines.OnChanged = nullptr;
}

void TEditArea::HookStore() {
    fLines.OnLineReplaced = [this](int index) {
        fScrollWidth.LinesChanged(index, index);
        Repaint(fRescan.OnLineReplaced(index));
    };
    fLines.OnLineAdded = [this](int index) {
        fScrollWidth.LinesChanged(index, fLines.Count() - 1);
        fBookmarks.LinesChanged(index, fLines.Count());
        Repaint(fRescan.OnLineAdded(index));
    };
    fLines.OnLineDeleted = [this](int index) {
        fBookmarks.LinesChanged(index, fLines.Count());
        Repaint(fRescan.OnLineDeleted(index));
    };
    fLines.OnLineInserted = [this](int index) {
        fScrollWidth.LinesChanged(index, index);
        fBookmarks.LinesChanged(index, fLines.Count());
        Repaint(fRescan.OnLineInserted(index));
    };
    fLines.OnLinesCleared = [this](TLineStore&) {
        fBuffer.Reset();
        fBookmarks.Clear();
        fScrollWidth.Reset();
        verticalScrollBar()->setValue(0);
        horizontalScrollBar()->setValue(0);
        Repaint(fRescan.OnLinesCleared());
    };
    fLines.OnChanged = [this](TLineStore&) {
        UpdateScrollRanges();
        // Looked for again when a command ends or the area next paints, not
        // once for every line a caller adds.
        fBracketsStale = true;
    };
}

void TEditArea::SetHighlighter(TCustomHighlighter* highlighter) {
    if (highlighter == fRescan.Highlighter()) return;
    const TRepaint repaint = fRescan.SetHighlighter(highlighter);
    MeasureCharCell();
    Repaint(repaint);
}

void TEditArea::EndUpdate() { Repaint(fRescan.EndUpdate()); }

template <class Body>
void TEditArea::Perform(Body&& body) {
    const TSelection before = fBuffer.Selection();
    BeginUpdate();
    try {
        body();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    ShowCaretMove(before);
}

void TEditArea::ExecuteCommand(TEditCommand command, std::string_view text) {
    Perform([&] { Run(command, text); });
}

void TEditArea::Run(TEditCommand command, std::string_view text) {
    if (IsMovement(command)) return RunMovement(command);
    if (IsBookmarkCommand(command)) return RunBookmark(command);
    switch (command) {
        case ecSelectAll:
            return fBuffer.SelectAll();
        case ecCopy:
            return CopySelection();
        case ecScrollUp:
            return ScrollByLine(-1);
        case ecScrollDown:
            return ScrollByLine(1);
        case ecToggleMode:
            fBuffer.Options.InsertMode = !fBuffer.Options.InsertMode;
            return InvalidateLines(fBuffer.Caret().Line, fBuffer.Caret().Line);
        case ecNormalSelect:
            return fBuffer.SetSelectionMode(smNormal);
        case ecColumnSelect:
            return fBuffer.SetSelectionMode(smColumn);
        case ecLineSelect:
            return fBuffer.SetSelectionMode(smLine);
        case ecMatchBracket:
            if (const auto pair = BracketPairAt(fLines, fBuffer.Caret()))
                fBuffer.MoveCaret(pair->Match, false);
            return;
        default:
            return RunEdit(command, text);
    }
}

void TEditArea::RunMovement(TEditCommand command) {
    const bool extend = IsSelectionMove(command);
    const int base = extend ? command - ecSelection : command;
    const int column = fBuffer.ColumnOf(fBuffer.Caret());
    switch (base) {
        case ecLeft:
            return fBuffer.MoveLeft(extend);
        case ecRight:
            return fBuffer.MoveRight(extend);
        case ecUp:
            return fBuffer.MoveVertically(-1, extend);
        case ecDown:
            return fBuffer.MoveVertically(1, extend);
        case ecWordLeft:
            return fBuffer.MoveWordLeft(CaretWordChars(Highlighter()), extend);
        case ecWordRight:
            return fBuffer.MoveWordRight(CaretWordChars(Highlighter()), extend);
        case ecPageUp:
        case ecPageDown: {
            const int lines = base == ecPageUp ? -LinesInWindow() : LinesInWindow();
            verticalScrollBar()->setValue(TopLine() + lines);
            return fBuffer.MoveVertically(lines, extend);
        }
        case ecPageTop:
            return fBuffer.MoveCaret(fBuffer.PlaceAt(TopLine(), column), extend);
        case ecPageBottom:
            return fBuffer.MoveCaret(fBuffer.PlaceAt(TopLine() + LinesInWindow() - 1, column),
                                     extend);
        case ecLineStart:
            return fBuffer.MoveToLineStart(extend);
        case ecLineEnd:
            return fBuffer.MoveToLineEnd(extend);
        case ecEditorTop:
            return fBuffer.MoveCaret({0, 0}, extend);
        case ecEditorBottom: {
            const int last = fBuffer.LineCount() - 1;
            return fBuffer.MoveCaret({last, static_cast<int>(fLines.GetLine(last).size())}, extend);
        }
        default:
            return;
    }
}

void TEditArea::RunEdit(TEditCommand command, std::string_view text) {
    switch (command) {
        case ecChar:
            return fBuffer.Type(text);
        case ecLineBreak:
            return fBuffer.LineBreak();
        case ecInsertLine:
            return fBuffer.InsertLine();
        case ecDeleteLastChar:
            return fBuffer.DeleteLastChar();
        case ecDeleteChar:
            return fBuffer.DeleteChar();
        case ecDeleteLastWord:
            return fBuffer.DeleteLastWord(CaretWordChars(Highlighter()));
        case ecDeleteWord:
            return fBuffer.DeleteWord(Highlighter());
        case ecDeleteLine:
            return fBuffer.DeleteLine();
        case ecDeleteEOL:
            return fBuffer.DeleteToLineEnd();
        case ecCut:
            CopySelection();
            return fBuffer.DeleteSelection();
        case ecPaste:
            return PasteClipboard();
        case ecTab:
            return fBuffer.Tab();
        case ecShiftTab:
            return fBuffer.ShiftTab();
        case ecBlockIndent:
            return fBuffer.BlockIndent();
        case ecBlockUnindent:
            return fBuffer.BlockUnindent();
        case ecUndo:
            return fBuffer.Undo();
        case ecRedo:
            return fBuffer.Redo();
        default:
            return;
    }
}

// The view moves and the caret stays, unless it would leave the window: then
// it moves onto the nearest line the window still shows.
void TEditArea::ScrollByLine(int lines) {
    verticalScrollBar()->setValue(TopLine() + lines);
    const int caretLine = fBuffer.Caret().Line;
    const int top = TopLine();
    const int bottom = top + LinesInWindow() - 1;
    if (caretLine < top)
        fBuffer.MoveVertically(top - caretLine, false);
    else if (caretLine > bottom)
        fBuffer.MoveVertically(bottom - caretLine, false);
}

void TEditArea::RunBookmark(TEditCommand command) {
    if (!fGutter.BookMarkOptions.EnableKeys) return;
    const bool set = command >= ecSetMarker0;
    if (set) {
        fBookmarks.Toggle(command - ecSetMarker0, fBuffer.Caret());
        viewport()->update(0, 0, GutterWidth, viewport()->height());
    } else if (const auto place = fBookmarks.Place(command - ecGotoMarker0)) {
        fBuffer.MoveCaret(*place, false);
    }
}

void TEditArea::CopySelection() {
    if (!fBuffer.Selection().IsEmpty())
        CopyToClipboard({fBuffer.SelectedText(), fBuffer.Selection().Mode()});
}

void TEditArea::PasteClipboard() {
    if (const std::optional<TClipboardText> text = ClipboardText())
        fBuffer.Paste(text->Bytes, text->Shape);
}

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
            last = std::max(first, fLines.Count() - 1);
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
    const TSelection& after = fBuffer.Selection();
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
    if (fBuffer.Options.BracketHighlight) pair = BracketPairAt(fLines, fBuffer.Caret());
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
    return {GutterWidth + TextOffset + (fBuffer.ColumnOf(place) - LeftColumn()) * fCharWidth,
            (place.Line - TopLine()) * fLineHeight};
}

void TEditArea::UpdateScrollRanges() {
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, std::max(0, fBuffer.LineCount() - LinesInWindow()));
    vertical->setPageStep(LinesInWindow());
    QScrollBar* horizontal = horizontalScrollBar();
    const int columns = std::max(fBuffer.Options.MaxLeftChar, fScrollWidth.Widest() + 1);
    horizontal->setRange(0, std::max(0, columns - ColumnsInWindow()));
    horizontal->setPageStep(ColumnsInWindow());
}

void TEditArea::EnsureCaretVisible() {
    const TBufferCoord caret = fBuffer.Caret();
    const int top = TopLine();
    if (caret.Line < top)
        verticalScrollBar()->setValue(caret.Line);
    else if (caret.Line >= top + LinesInWindow())
        verticalScrollBar()->setValue(caret.Line - LinesInWindow() + 1);
    const int column = fBuffer.ColumnOf(caret);
    if (column >= horizontalScrollBar()->maximum() + ColumnsInWindow())
        horizontalScrollBar()->setMaximum(column - ColumnsInWindow() + 1);
    const int left = LeftColumn();
    if (column < left)
        horizontalScrollBar()->setValue(column);
    else if (column >= left + ColumnsInWindow())
        horizontalScrollBar()->setValue(column - ColumnsInWindow() + 1);
}

void TEditArea::ShowScrollHint(int topLine) {
    if (!fBuffer.Options.ShowScrollHint) return;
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
    const int first = fBuffer.ColumnOf(cell);
    const int after =
        TUtf8Line(fLines.GetLine(cell.Line), fLines.TabWidth()).ColumnAfter(cell.Byte, first);
    const int x = point.x() - GutterWidth - TextOffset + LeftColumn() * fCharWidth;
    return 2 * x >= (first + after) * fCharWidth ? fBuffer.PlaceAt(cell.Line, after) : cell;
}

TBufferCoord TEditArea::CellAt(QPoint point) const {
    const int line = TopLine() + std::max(0, point.y()) / fLineHeight;
    const int x = point.x() - GutterWidth - TextOffset;
    const int column = LeftColumn() + std::max(0, x) / fCharWidth;
    return fBuffer.PlaceAt(line, column);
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
    if (fBuffer.Options.WantTabs || !OtherControlTakesFocus()) return false;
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
            const QByteArray text = event->text().toUtf8();
            ExecuteCommand(ecChar, std::string_view(text.constData(), text.size()));
        } else {
            event->ignore();
            return;
        }
        event->accept();
    });
}

void TEditArea::inputMethodEvent(QInputMethodEvent* event) {
    RunGuarded(this, [&] {
        const QByteArray text = event->commitString().toUtf8();
        if (!text.isEmpty())
            ExecuteCommand(ecChar, std::string_view(text.constData(), text.size()));
        event->accept();
    });
}

// A press inside the selection may start dragging it; whether it does is
// known only once the pointer has moved far enough.
void TEditArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    RunGuarded(this, [&] {
        const QPoint point = event->position().toPoint();
        const bool shift = event->modifiers() & Qt::ShiftModifier;
        if (!shift && fBuffer.Options.DragDropEditing && fBuffer.Shape().Contains(CellAt(point))) {
            fMouseDrag = TMouseDrag::DragPending;
            fPressPoint = point;
            return;
        }
        fMouseDrag = TMouseDrag::Selecting;
        Perform([&] { fBuffer.MoveCaret(PlaceAt(point), shift); });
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
                return Perform([&] { fBuffer.MoveCaret(PlaceAt(point), true); });
            case TMouseDrag::None:
                return;
        }
    });
}

void TEditArea::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const TMouseDrag drag = std::exchange(fMouseDrag, TMouseDrag::None);
    viewport()->setCursor(Qt::IBeamCursor);
    RunGuarded(this, [&] {
        if (drag == TMouseDrag::DragPending) {
            Perform([&] { fBuffer.MoveCaret(PlaceAt(fPressPoint), false); });
        } else if (drag == TMouseDrag::DraggingText) {
            // Ctrl held at the drop copies, as in a file manager.
            const bool copy = event->modifiers() & Qt::ControlModifier;
            viewport()->update();
            Perform([&] { fBuffer.DropSelection(fDropPlace, copy); });
        }
    });
}

void TEditArea::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    RunGuarded(this, [&] {
        fMouseDrag = TMouseDrag::Selecting;
        const TBufferCoord cell = CellAt(event->position().toPoint());
        Perform([&] { fBuffer.SelectWordAt(cell, ClickWordChars(Highlighter())); });
    });
}

void TEditArea::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRanges();
}

void TEditArea::scrollContentsBy(int, int) { viewport()->update(); }

void TEditArea::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    InvalidateLines(fBuffer.Caret().Line, fBuffer.Caret().Line);
}

void TEditArea::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    InvalidateLines(fBuffer.Caret().Line, fBuffer.Caret().Line);
}

void TEditArea::paintEvent(QPaintEvent* event) {
    try {
        // A pair found only now repaints its lines once more.
        if (fBracketsStale) RefreshBrackets();
        QPainter painter(viewport());
        PaintLines(painter, event->rect());
        PaintMargins(painter, event->rect());
        PaintCaret(painter);
        PaintDropCaret(painter);
    } catch (...) {
        // Painting never throws: what could not be drawn shows at the next one.
    }
}

void TEditArea::PaintLines(QPainter& painter, const QRect& area) {
    const TRunDefaults defaults = Defaults();
    const int top = TopLine();
    const int left = LeftColumn();
    const TLineGeometry geometry{GutterWidth + TextOffset, left, fCharWidth, fLineHeight, fAscent,
                                 fLines.TabWidth()};
    TEditPainter linePainter(painter, geometry, palette(), font());
    linePainter.Observer = OnPaintRun;
    const TSelectionShape selection = fBuffer.Shape();
    const int lastColumn = left + ColumnsInWindow() + 1;
    for (int line = top + area.top() / fLineHeight; line <= top + area.bottom() / fLineHeight;
         ++line) {
        const int y = (line - top) * fLineHeight;
        painter.fillRect(GutterWidth, y, viewport()->width() - GutterWidth, fLineHeight,
                         ToQColor(defaults.Background, palette()));
        if (line >= fLines.Count()) continue;
        const std::string_view bytes = fLines.GetLine(line);
        const TUtf8Line text(bytes, fLines.TabWidth());
        // One walk finds both edges: the right one goes on from the left one,
        // and the painter goes on from there too.
        const TCharPlace first = text.PlaceOfColumn(left);
        const TCharPlace last = text.PlaceOfColumn(lastColumn, first);
        const int endByte = std::min(text.NextChar(last.Byte), text.Size());
        std::vector<TTextRun> runs =
            LineRuns(Highlighter(), fLines, line, first.Byte, endByte, defaults);
        if (fBrackets)
            for (const TBufferCoord bracket : {fBrackets->Bracket, fBrackets->Match})
                if (bracket.Line == line) InvertBoldAt(runs, bracket.Byte);
        linePainter.PaintLine(line, y, bytes, first, runs, selection.SpanOn(line));
    }
}

void TEditArea::PaintMargins(QPainter& painter, const QRect& area) {
    fGutter.Paint(painter, area, TopLine(), fLineHeight, fBookmarks, palette());
    const int edge = GutterWidth + TextOffset + (RightEdge - LeftColumn()) * fCharWidth;
    if (edge > GutterWidth) {
        painter.setPen(ToQColor(RightEdgeColor, palette()));
        painter.drawLine(edge, area.top(), edge, area.bottom());
    }
}

void TEditArea::PaintCaret(QPainter& painter) {
    if (!hasFocus()) return;
    const QPoint at = PointOf(fBuffer.Caret());
    if (at.x() < GutterWidth) return;
    if (fBuffer.Options.InsertMode) {
        painter.fillRect(at.x(), at.y(), CaretWidth, fLineHeight,
                         ToQColor(clWindowText, palette()));
    } else {
        // The block covers every cell of the character that typing replaces.
        const TBufferCoord caret = fBuffer.Caret();
        const TUtf8Line text(fLines.GetLine(caret.Line), fLines.TabWidth());
        const int column = fBuffer.ColumnOf(caret);
        const int cells = text.ColumnAfter(caret.Byte, column) - column;
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        painter.fillRect(at.x(), at.y(), cells * fCharWidth, fLineHeight, Qt::black);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
}

// Where dragged text would land, shown while it is dragged.
void TEditArea::PaintDropCaret(QPainter& painter) {
    if (fMouseDrag != TMouseDrag::DraggingText) return;
    const QPoint at = PointOf(fDropPlace);
    if (at.x() >= GutterWidth)
        painter.fillRect(at.x(), at.y(), CaretWidth, fLineHeight,
                         QBrush(ToQColor(clWindowText, palette()), Qt::Dense4Pattern));
}
