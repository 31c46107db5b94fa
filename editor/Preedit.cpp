#include "Preedit.h"

#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QPainter>
#include <algorithm>

#include "CharWidth.h"

namespace {

constexpr int CursorWidth = 2;

int CellsOf(char32_t code) {
    if (IsZeroWidth(code)) return 0;
    return IsWide(code) ? 2 : 1;
}

// Calls visit with each character of text, a code point and the zero-width
// ones joined to it, its first unit and the cells it takes.
template <class Visit>
void ForEachCharacter(const QString& text, Visit&& visit) {
    const std::u32string codes = text.toStdU32String();
    int unit = 0;
    for (size_t i = 0; i < codes.size();) {
        const int first = unit;
        size_t end = i + 1;
        while (end < codes.size() && IsZeroWidth(codes[end])) ++end;
        QString drawn;
        for (size_t j = i; j < end; ++j) {
            drawn.append(QString::fromUcs4(&codes[j], 1));
        }
        unit += static_cast<int>(drawn.size());
        // A lone mark still takes a cell, so that it shows.
        visit(first, std::max(1, CellsOf(codes[i])), drawn);
        i = end;
    }
}

}  // namespace

bool TPreedit::Update(const QInputMethodEvent& event) {
    const QString text = event.preeditString();
    // Without a cursor attribute the method shows none of its own.
    int cursor = static_cast<int>(text.size());
    bool shown = false;
    for (const QInputMethodEvent::Attribute& each : event.attributes()) {
        if (each.type != QInputMethodEvent::Cursor) continue;
        cursor = std::clamp(each.start, 0, static_cast<int>(text.size()));
        shown = each.length != 0;
    }
    if (text == fText && cursor == fCursor && shown == fCursorShown) return false;
    fText = text;
    fCursor = cursor;
    fCursorShown = shown;
    return true;
}

void TPreedit::Clear() {
    fText.clear();
    fCursor = 0;
    fCursorShown = false;
}

int TPreedit::CellsBefore(int units) const {
    int cells = 0;
    ForEachCharacter(fText, [&](int first, int width, const QString&) {
        if (first < units) cells += width;
    });
    return cells;
}

void TPreedit::Paint(QPainter& painter, QPoint at, const TLook& look) const {
    if (fText.isEmpty()) return;
    const int width = Cells() * look.CharWidth;
    painter.fillRect(at.x(), at.y(), width, look.LineHeight, look.Background);
    painter.setFont(look.Font);
    painter.setPen(look.Text);
    const QFontMetricsF metrics(look.Font);
    int x = at.x();
    ForEachCharacter(fText, [&](int, int cells, const QString& drawn) {
        // Centred in its cells, as the text of the document is.
        const qreal spare =
            std::max<qreal>(0, cells * look.CharWidth - metrics.horizontalAdvance(drawn));
        painter.drawText(QPointF(x + spare / 2, at.y() + look.Ascent), drawn);
        x += cells * look.CharWidth;
    });
    // Marked as text not yet typed, as input methods ask.
    const int underline = at.y() + std::min(look.LineHeight - 1, look.Ascent + 2);
    painter.fillRect(at.x(), underline, width, 1, look.Text);
    if (fCursorShown)
        painter.fillRect(at.x() + CellsBefore(fCursor) * look.CharWidth, at.y(), CursorWidth,
                         look.LineHeight, look.Text);
}
