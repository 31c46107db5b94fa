/*
 * Answers Qt's text accessibility calls by translating between flat character offsets, which
 * assistive technology uses, and the line-and-byte places of the buffer. Text() supplies the
 * conversions and the characters, while the caret and the selection are read from the area's
 * buffer. Caret moves and selections go back through SelectRange and edits through ReplaceRange,
 * so they run as commands of the area. No state is kept here between calls. The calls for the text
 * at, before and after an offset share PieceAt for characters and lines, and leave other
 * boundaries to Qt's own implementation.
 */
#include "EditAreaAccessible.h"

#include <QScrollBar>
#include <algorithm>

#include "AccessibleText.h"
#include "DocumentText.h"
#include "EditArea.h"
#include "Utf8Line.h"

TEditAreaAccessible::TEditAreaAccessible(TEditArea* area)
    : QAccessibleWidget(area, QAccessible::EditableText) {}

// The constructor takes nothing but a TEditArea, so the cast down from QWidget needs no check of
// the type.
TEditArea& TEditAreaAccessible::Area() const { return *static_cast<TEditArea*>(widget()); }

TAccessibleText& TEditAreaAccessible::Text() const { return Area().AccessibleText(); }

void* TEditAreaAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The cast comes before the conversion to void*: with several base classes each interface lies
    // at its own address, and a plain this would point the caller at the wrong one.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State TEditAreaAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

void TEditAreaAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    const TSelection& selection = Area().Buffer().Selection();
    // Any index but 0, or an empty selection, leaves both offsets at 0.
    if (selectionIndex != 0 || selection.IsEmpty()) return;
    *startOffset = Text().OffsetOf(selection.Begin());
    *endOffset = Text().OffsetOf(selection.End());
}

int TEditAreaAccessible::selectionCount() const {
    return Area().Buffer().Selection().IsEmpty() ? 0 : 1;
}

// The area has one selection: adding one replaces it.
void TEditAreaAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void TEditAreaAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex != 0) return;
    // The selection collapses onto the caret, so the caret itself stays where it is.
    const TBufferCoord caret = Area().Buffer().Caret();
    Area().SelectRange(caret, caret);
}

void TEditAreaAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0) return;
    // The start offset becomes the anchor and the end offset the caret.
    Area().SelectRange(Text().PlaceOf(startOffset), Text().PlaceOf(endOffset));
}

int TEditAreaAccessible::cursorPosition() const { return Text().OffsetOf(Area().Buffer().Caret()); }

void TEditAreaAccessible::setCursorPosition(int position) {
    const TBufferCoord place = Text().PlaceOf(position);
    Area().SelectRange(place, place);
}

QString TEditAreaAccessible::text(int startOffset, int endOffset) const {
    return Text().Text(startOffset, endOffset);
}

// Writes the offsets only when it returns true, which lets callers preset them to -1. In "ab\ncd",
// of length 5, offset 1 lies in the line from 0 to 3, and offset 4 in the line from 3 to 5, where
// the minimum cuts off the '\n' that the last line lacks. The offset just past the text still
// belongs to the last line, but to no character.
bool TEditAreaAccessible::PieceAt(int offset, QAccessible::TextBoundaryType boundaryType,
                                  int* startOffset, int* endOffset) const {
    TAccessibleText& text = Text();
    if (offset < 0 || offset > text.Length()) return false;
    if (boundaryType == QAccessible::CharBoundary) {
        if (offset == text.Length()) return false;
        *startOffset = offset;
        *endOffset = offset + 1;
        return true;
    }
    if (boundaryType == QAccessible::LineBoundary) {
        const int line = text.LineOf(offset);
        *startOffset = text.LineStart(line);
        *endOffset = std::min(text.Length(), *startOffset + text.LineLength(line) + 1);
        return true;
    }
    return false;
}

QString TEditAreaAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                          int* startOffset, int* endOffset) const {
    if (boundaryType != QAccessible::CharBoundary && boundaryType != QAccessible::LineBoundary)
        return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
    *startOffset = *endOffset = -1;
    if (!PieceAt(offset, boundaryType, startOffset, endOffset)) return {};
    return Text().Text(*startOffset, *endOffset);
}

// Finds the piece that holds offset, then the one that holds the character just before its start.
// In "ab\ncd" with offset 4 and lines, the first begins at 3, so offset 2 leads to "ab\n", from 0
// to 3. A piece that starts at 0 has none before it.
QString TEditAreaAccessible::textBeforeOffset(int offset,
                                              QAccessible::TextBoundaryType boundaryType,
                                              int* startOffset, int* endOffset) const {
    if (boundaryType != QAccessible::CharBoundary && boundaryType != QAccessible::LineBoundary)
        return QAccessibleTextInterface::textBeforeOffset(offset, boundaryType, startOffset,
                                                          endOffset);
    *startOffset = *endOffset = -1;
    int start = offset;
    int end = offset;
    // Past the last character there is none at offset, but one before it.
    const bool pastLast = boundaryType == QAccessible::CharBoundary && offset == Text().Length();
    if (!pastLast && !PieceAt(offset, boundaryType, &start, &end)) return {};
    if (start == 0 || !PieceAt(start - 1, boundaryType, startOffset, endOffset)) return {};
    return Text().Text(*startOffset, *endOffset);
}

QString TEditAreaAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int* startOffset, int* endOffset) const {
    if (boundaryType != QAccessible::CharBoundary && boundaryType != QAccessible::LineBoundary)
        return QAccessibleTextInterface::textAfterOffset(offset, boundaryType, startOffset,
                                                         endOffset);
    *startOffset = *endOffset = -1;
    int start = 0;
    int end = 0;
    if (!PieceAt(offset, boundaryType, &start, &end)) return {};
    // At the end of the text PieceAt gives the last line once more, which is no next piece. In
    // "ab\ncd" with offset 4, end is 5 and the line found there starts at 3, so the answer is
    // empty with both offsets back at -1.
    if (!PieceAt(end, boundaryType, startOffset, endOffset) || *startOffset < end) {
        *startOffset = *endOffset = -1;
        return {};
    }
    return Text().Text(*startOffset, *endOffset);
}

int TEditAreaAccessible::characterCount() const { return Text().Length(); }

QRect TEditAreaAccessible::characterRect(int offset) const {
    TEditArea& area = Area();
    const TBufferCoord place = Text().PlaceOf(offset);
    const TUtf8Line line =
        area.Buffer().Chars(area.Lines().GetLine(place.Line), area.Lines().TabWidth());
    const int column = area.Buffer().ColumnOf(place);
    // The width is counted in columns, so a tab that spans three columns gives a box three cells
    // wide. At the end of the line there is no character to measure, and one cell stands for the
    // caret's place.
    const int cells = place.Byte < line.Size() ? line.ColumnAfter(place.Byte, column) - column : 1;
    const QPoint at = area.viewport()->mapToGlobal(area.PointOf(place));
    return QRect(at, QSize(cells * area.CharWidth(), area.LineHeight()));
}

int TEditAreaAccessible::offsetAtPoint(const QPoint& point) const {
    TEditArea& area = Area();
    const QPoint inside = area.viewport()->mapFromGlobal(point);
    // Points outside the viewport, on a scroll bar for instance, have no offset.
    if (!area.viewport()->rect().contains(inside)) return -1;
    return Text().OffsetOf(area.PlaceAt(inside));
}

// Looks only at the line of the start offset, and leaves the view alone when that line is already
// among the whole lines shown.
void TEditAreaAccessible::scrollToSubstring(int startIndex, int) {
    TEditArea& area = Area();
    const int line = Text().PlaceOf(startIndex).Line;
    if (line < area.TopLine() || line >= area.TopLine() + area.LinesInWindow())
        area.verticalScrollBar()->setValue(line);
}

// No attributes are told: the colours are the highlighter's, not the text's.
QString TEditAreaAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = offset;
    *endOffset = offset;
    return {};
}

void TEditAreaAccessible::deleteText(int startOffset, int endOffset) {
    replaceText(startOffset, endOffset, {});
}

void TEditAreaAccessible::insertText(int offset, const QString& text) {
    replaceText(offset, offset, text);
}

// Deleting and inserting end up here too, as a replacement by nothing or of an empty range. Both
// offsets are turned into places before ReplaceRange runs, so they refer to the text as it was
// before the edit.
void TEditAreaAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    Area().ReplaceRange(Text().PlaceOf(startOffset), Text().PlaceOf(endOffset),
                        DocumentBytes(text, Area().Lines().Encoding()));
}

// Returning nullptr for other classes lets Qt go on to look for another interface for the object.
QAccessibleInterface* EditAreaAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("TEditArea") && object && object->isWidgetType())
        return new TEditAreaAccessible(static_cast<TEditArea*>(object));
    return nullptr;
}
