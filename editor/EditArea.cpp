#include "EditArea.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <limits>

#include "EditFont.h"
#include "ErrorGuard.h"
#include "KeyMapping.h"
#include "Utf8Line.h"

const char* const TEditArea::ByteMimeType = "application/x-velmora-line-bytes";

namespace {

// Text starts a little right of the gutter, so the caret at column 1 is clear
// of it.
constexpr int TextOffset = 2;
constexpr int WhiteSpaceCategory = 4;
constexpr int CaretWidth = 2;

bool IsSelectionMove(TEditCommand command) {
    return command > ecSelection && command <= ecSelEditorBottom;
}

bool IsMovement(TEditCommand command) {
    return (command >= ecLeft && command <= ecEditorBottom) || IsSelectionMove(command);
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

std::string WithLineFeeds(const QByteArray& text) {
    std::string bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            bytes += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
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
    fLines.OnLineReplaced = [this](int index) { Repaint(fRescan.OnLineReplaced(index)); };
    fLines.OnLineAdded = [this](int index) { Repaint(fRescan.OnLineAdded(index)); };
    fLines.OnLineDeleted = [this](int index) { Repaint(fRescan.OnLineDeleted(index)); };
    fLines.OnLineInserted = [this](int index) { Repaint(fRescan.OnLineInserted(index)); };
    fLines.OnLinesCleared = [this](TLineStore&) {
        fBuffer.Reset();
        verticalScrollBar()->setValue(0);
        horizontalScrollBar()->setValue(0);
        Repaint(fRescan.OnLinesCleared());
    };
    fLines.OnChanged = [this](TLineStore&) { UpdateScrollRanges(); };
}

void TEditArea::SetHighlighter(TCustomHighlighter* highlighter) {
    if (highlighter == fRescan.Highlighter()) return;
    const TRepaint repaint = fRescan.SetHighlighter(highlighter);
    MeasureCharCell();
    Repaint(repaint);
}

void TEditArea::EndUpdate() { Repaint(fRescan.EndUpdate()); }

void TEditArea::ExecuteCommand(TEditCommand command, std::string_view text) {
    const TSelection before = fBuffer.Selection();
    BeginUpdate();
    try {
        Run(command, text);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    ShowCaretMove(before);
}

void TEditArea::Run(TEditCommand command, std::string_view text) {
    if (IsMovement(command)) return RunMovement(command);
    switch (command) {
        case ecSelectAll:
            return fBuffer.SelectAll();
        case ecCopy:
            return CopySelection();
        case ecCut:
            CopySelection();
            return fBuffer.DeleteSelection();
        case ecPaste:
            return PasteClipboard();
        case ecScrollUp:
        case ecScrollDown:
            verticalScrollBar()->setValue(TopLine() + (command == ecScrollUp ? -1 : 1));
            return;
        case ecToggleMode:
            fBuffer.Options.InsertMode = !fBuffer.Options.InsertMode;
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
            return;  // word moves come with the rest of the command set
    }
}

void TEditArea::RunEdit(TEditCommand command, std::string_view text) {
    switch (command) {
        case ecChar:
            return fBuffer.Type(text);
        case ecLineBreak:
            return fBuffer.LineBreak();
        case ecDeleteLastChar:
            return fBuffer.DeleteLastChar();
        case ecDeleteChar:
            return fBuffer.DeleteChar();
        case ecUndo:
            return fBuffer.Undo();
        case ecRedo:
            return fBuffer.Redo();
        default:
            return;  // bound, and built with the rest of the command set
    }
}

void TEditArea::CopySelection() {
    if (fBuffer.Selection().IsEmpty()) return;
    const std::string bytes = fBuffer.SelectedText();
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(ByteMimeType), QByteArray(bytes.data(), bytes.size()));
    // Other programs get UTF-8 text, stray bytes replaced.
    mime->setText(QString::fromUtf8(bytes.data(), bytes.size()));
    QApplication::clipboard()->setMimeData(mime);
}

void TEditArea::PasteClipboard() {
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime) return;
    if (mime->hasFormat(QLatin1String(ByteMimeType))) {
        const QByteArray bytes = mime->data(QLatin1String(ByteMimeType));
        fBuffer.Paste(std::string_view(bytes.constData(), bytes.size()));
    } else if (mime->hasText()) {
        fBuffer.Paste(WithLineFeeds(mime->text().toUtf8()));
    }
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
    if (before.Caret() == after.Caret() && before.Anchor() == after.Anchor()) return;
    InvalidateLines(before.Begin().Line, before.End().Line);
    InvalidateLines(after.Begin().Line, after.End().Line);
}

void TEditArea::ShowCaretMove(const TSelection& before) {
    EnsureCaretVisible();
    InvalidateSelection(before);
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

void TEditArea::UpdateScrollRanges() {
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, std::max(0, fBuffer.LineCount() - LinesInWindow()));
    vertical->setPageStep(LinesInWindow());
    QScrollBar* horizontal = horizontalScrollBar();
    const int columns = std::max(fBuffer.Options.MaxLeftChar, fLines.WidestLineWidth() + 1);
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

TBufferCoord TEditArea::PlaceAt(QPoint point) const {
    const int line = TopLine() + std::max(0, point.y()) / fLineHeight;
    const int x = point.x() - GutterWidth - TextOffset + fCharWidth / 2;
    const int column = LeftColumn() + std::max(0, x) / fCharWidth;
    return fBuffer.PlaceAt(line, column);
}

TWordChars TEditArea::WordChars() const {
    if (const TCustomHighlighter* highlighter = Highlighter())
        return highlighter->IdentifierChars();
    TWordChars chars;
    for (int c = '!'; c <= 255; ++c) chars.set(c);
    return chars;
}

TRunDefaults TEditArea::Defaults() const {
    TGraphicsColor background = DefaultColor;
    if (const TCustomHighlighter* highlighter = Highlighter())
        if (const THighlighterAttributes* space = highlighter->DefaultAttribute(WhiteSpaceCategory))
            if (space->Background() != clNone) background = space->Background();
    return {clWindowText, background, {}};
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

void TEditArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    RunGuarded(this, [&] {
        const TSelection before = fBuffer.Selection();
        fBuffer.MoveCaret(PlaceAt(event->position().toPoint()),
                          event->modifiers() & Qt::ShiftModifier);
        ShowCaretMove(before);
    });
}

void TEditArea::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    RunGuarded(this, [&] {
        const TSelection before = fBuffer.Selection();
        fBuffer.MoveCaret(PlaceAt(event->position().toPoint()), true);
        ShowCaretMove(before);
    });
}

void TEditArea::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    RunGuarded(this, [&] {
        const TSelection before = fBuffer.Selection();
        fBuffer.SelectWordAt(PlaceAt(event->position().toPoint()), WordChars());
        ShowCaretMove(before);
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
        QPainter painter(viewport());
        PaintLines(painter, event->rect());
        PaintMargins(painter, event->rect());
        PaintCaret(painter);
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
    const TSelection& selection = fBuffer.Selection();
    const int lastColumn = left + ColumnsInWindow() + 1;
    for (int line = top + area.top() / fLineHeight; line <= top + area.bottom() / fLineHeight;
         ++line) {
        const int y = (line - top) * fLineHeight;
        painter.fillRect(GutterWidth, y, viewport()->width() - GutterWidth, fLineHeight,
                         ToQColor(defaults.Background, palette()));
        if (line >= fLines.Count()) continue;
        const std::string_view bytes = fLines.GetLine(line);
        const TUtf8Line text(bytes, fLines.TabWidth());
        const int firstByte = std::min(text.ByteAt(left), text.Size());
        const int endByte = std::min(text.NextChar(text.ByteAt(lastColumn)), text.Size());
        int selBegin = 0;
        int selEnd = 0;
        if (!selection.IsEmpty() && line >= selection.Begin().Line &&
            line <= selection.End().Line) {
            selBegin = line == selection.Begin().Line ? selection.Begin().Byte : 0;
            selEnd = line == selection.End().Line ? selection.End().Byte
                                                  : std::numeric_limits<int>::max();
        }
        linePainter.PaintLine(line, y, bytes,
                              LineRuns(Highlighter(), fLines, line, firstByte, endByte, defaults),
                              selBegin, selEnd);
    }
}

void TEditArea::PaintMargins(QPainter& painter, const QRect& area) {
    painter.fillRect(0, area.top(), GutterWidth, area.height(), ToQColor(GutterColor, palette()));
    const int edge = GutterWidth + TextOffset + (RightEdge - LeftColumn()) * fCharWidth;
    if (edge > GutterWidth) {
        painter.setPen(ToQColor(RightEdgeColor, palette()));
        painter.drawLine(edge, area.top(), edge, area.bottom());
    }
}

void TEditArea::PaintCaret(QPainter& painter) {
    if (!hasFocus()) return;
    const TBufferCoord caret = fBuffer.Caret();
    const int x = GutterWidth + TextOffset + (fBuffer.ColumnOf(caret) - LeftColumn()) * fCharWidth;
    const int y = (caret.Line - TopLine()) * fLineHeight;
    if (x < GutterWidth) return;
    if (fBuffer.Options.InsertMode) {
        painter.fillRect(x, y, CaretWidth, fLineHeight, ToQColor(clWindowText, palette()));
    } else {
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        painter.fillRect(x, y, fCharWidth, fLineHeight, Qt::black);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
}
