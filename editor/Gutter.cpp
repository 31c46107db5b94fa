/*
 * Fills the strip beside the text and draws a ribbon for each bookmark on the rows being painted.
 * Paint turns the area's pixels into rows, asks the bookmarks for the numbers on each row's line
 * and hands them with their cells to DrawGlyph. With glyphs switched off, only the fill is
 * painted.
 */
#include "Gutter.h"

#include <QPainter>
#include <QPolygon>

#include "EditPainter.h"

namespace {

constexpr int GlyphWidth = 11;
const QColor GlyphFill(48, 104, 200);
const QColor GlyphEdge(24, 52, 120);

}  // namespace

void TGutter::Paint(QPainter& painter, const QRect& area, int topLine, int lineHeight,
                    const TBookmarks& bookmarks, const QPalette& palette) const {
    painter.fillRect(0, area.top(), Width, area.height(), ToQColor(Color, palette));
    if (!fOptions.GlyphsVisible) return;
    // Rows only partly inside area are drawn too: with 16-pixel lines, y from 20 to 50 gives rows
    // 1 to 3.
    for (int row = area.top() / lineHeight; row <= area.bottom() / lineHeight; ++row) {
        const std::vector<int> numbers = bookmarks.OnLine(topLine + row);
        for (size_t i = 0; i < numbers.size(); ++i)
            DrawGlyph(
                painter, numbers[i],
                QRect(GlyphLeft(static_cast<int>(i)), row * lineHeight, GlyphWidth, lineHeight));
    }
}

// A ribbon with a notch at its foot and the bookmark's digit on it.
void TGutter::DrawGlyph(QPainter& painter, int number, QRect cell) const {
    const int top = cell.top() + 1;
    const int bottom = cell.bottom() - 1;
    // The notch shrinks on low lines: a height of 10 gives 2 pixels, and from 15 on it stays at 3.
    const int notch = std::min(3, cell.height() / 5);
    const QPolygon ribbon({QPoint(cell.left(), top), QPoint(cell.right(), top),
                           QPoint(cell.right(), bottom), QPoint(cell.center().x(), bottom - notch),
                           QPoint(cell.left(), bottom)});
    // The font, pen and brush set here must not leak into what the caller paints next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(GlyphEdge);
    painter.setBrush(GlyphFill);
    painter.drawPolygon(ribbon);
    QFont digitFont = painter.font();
    digitFont.setPixelSize(std::max(6, cell.height() / 2));
    digitFont.setBold(true);
    painter.setFont(digitFont);
    painter.setPen(Qt::white);
    painter.drawText(QRect(cell.left(), top, cell.width(), bottom - notch - top), Qt::AlignCenter,
                     QString::number(number));
    painter.restore();
}
