#include "EditPainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace {

QPalette::ColorRole RoleOf(TGraphicsColor color) {
    switch (color) {
        case clWindow:
            return QPalette::Base;
        case clHighlight:
            return QPalette::Highlight;
        case clHighlightText:
            return QPalette::HighlightedText;
        case clBtnFace:
            return QPalette::Button;
        default:
            return QPalette::Text;
    }
}

// Control characters have no glyph of their own, so they show like stray bytes.
// A tab is a control character too, but it shows as the blank cells it
// spans.
bool NeedsSubstitute(const TUtf8Line& text, int byte) {
    if (!text.IsValidChar(byte)) return true;
    const char32_t code = text.CodePoint(byte);
    return (code < 0x20 && code != U'\t') || code == 0x7F;
}

}  // namespace

QColor ToQColor(TGraphicsColor color, const QPalette& palette) {
    if (color & SystemColorFlag) return palette.color(QPalette::Active, RoleOf(color));
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

TEditPainter::TEditPainter(QPainter& painter, const TLineGeometry& geometry,
                           const QPalette& palette, const QFont& font)
    : fPainter(painter), fGeometry(geometry), fPalette(palette), fFont(font) {}

const QFont& TEditPainter::FontFor(TFontStyles style) {
    int index = 0;
    for (TFontStyle each : {fsBold, fsItalic, fsStrikeOut, fsUnderline})
        if (style.Contains(each)) index |= 1 << each;
    std::optional<QFont>& font = fStyledFonts[index];
    if (!font) {
        font = fFont;
        font->setBold(style.Contains(fsBold));
        font->setItalic(style.Contains(fsItalic));
        font->setStrikeOut(style.Contains(fsStrikeOut));
        font->setUnderline(style.Contains(fsUnderline));
        // A glyph's advance is fractional and the cell a whole number of
        // pixels, so a string drawn in one go would drift off the grid; the
        // letter spacing makes up the difference on every character.
        const qreal advance = QFontMetricsF(*font).horizontalAdvance(QLatin1Char('M'));
        font->setLetterSpacing(QFont::AbsoluteSpacing, fGeometry.CharWidth - advance);
    }
    return *font;
}

void TEditPainter::DrawSubstitute(int y, int column) {
    const QRect cell(XOf(column), y, fGeometry.CharWidth, fGeometry.LineHeight);
    fPainter.drawRect(cell.adjusted(1, 2, -2, -3));
}

int TEditPainter::PaintPiece(int line, int y, const TUtf8Line& text, TTextRun piece, bool selected,
                             int column) {
    if (selected) {
        piece.Foreground = clHighlightText;
        piece.Background = clHighlight;
    }
    const int startColumn = column;
    QString pending;
    int pendingColumn = column;
    const int baseline = y + fGeometry.Ascent;
    std::vector<std::pair<int, QString>> texts;
    std::vector<int> substitutes;
    for (int at = piece.Begin; at < piece.End; at = text.NextChar(at)) {
        const int after = text.ColumnAfter(at, column);
        const bool plain = !NeedsSubstitute(text, at);
        if (plain && pending.isEmpty()) pendingColumn = column;
        if (plain && text.CodePoint(at) != U'\t') {
            const char32_t code = text.CodePoint(at);
            pending.append(QString::fromUcs4(&code, 1));
        } else {
            if (!pending.isEmpty()) texts.emplace_back(pendingColumn, std::move(pending));
            pending.clear();
            if (!plain) substitutes.push_back(column);
        }
        column = after;
    }
    if (!pending.isEmpty()) texts.emplace_back(pendingColumn, std::move(pending));

    fPainter.fillRect(XOf(startColumn), y, (column - startColumn) * fGeometry.CharWidth,
                      fGeometry.LineHeight, ToQColor(piece.Background, fPalette));
    fPainter.setPen(ToQColor(piece.Foreground, fPalette));
    fPainter.setFont(FontFor(piece.Style));
    for (const auto& [at, run] : texts) fPainter.drawText(XOf(at), baseline, run);
    for (int at : substitutes) DrawSubstitute(y, at);
    if (Observer)
        Observer({line, startColumn, text.Bytes().substr(piece.Begin, piece.End - piece.Begin),
                  piece, selected});
    return column;
}

void TEditPainter::FillSelectedCells(int y, int fromColumn, int toColumn) {
    if (toColumn > fromColumn)
        fPainter.fillRect(XOf(fromColumn), y, (toColumn - fromColumn) * fGeometry.CharWidth,
                          fGeometry.LineHeight, ToQColor(clHighlight, fPalette));
}

void TEditPainter::PaintLine(int line, int y, std::string_view bytes, TCharPlace start,
                             const std::vector<TTextRun>& runs,
                             const TLineSpan& selected) noexcept {
    try {
        const TUtf8Line text(bytes, fGeometry.TabWidth);
        int column = runs.empty() ? 0 : text.PlaceOfByte(runs.front().Begin, start).Column;
        for (const TTextRun& run : runs) {
            int cuts[] = {run.Begin, std::clamp(selected.Begin, run.Begin, run.End),
                          std::clamp(selected.End, run.Begin, run.End), run.End};
            for (int i = 0; i < 3; ++i) {
                if (cuts[i] >= cuts[i + 1]) continue;
                TTextRun piece = run;
                piece.Begin = cuts[i];
                piece.End = cuts[i + 1];
                column =
                    PaintPiece(line, y, text, piece,
                               cuts[i] >= selected.Begin && cuts[i + 1] <= selected.End, column);
            }
        }
        // Past the text, byte offsets and columns go one to one. The text's
        // width is counted only then, walking on from start.
        if (selected.End <= text.Size() && !selected.Break) return;
        const int width = text.PlaceOfByte(text.Size(), start).Column;
        const auto virtualColumn = [&](int byte) {
            return width + std::max(0, byte - text.Size());
        };
        const int virtualBegin = virtualColumn(selected.Begin);
        FillSelectedCells(y, virtualBegin, virtualColumn(selected.End));
        if (selected.Break) FillSelectedCells(y, virtualBegin, virtualBegin + 1);
    } catch (...) {
        // Painting draws what it can; what failed shows at the next repaint.
    }
}
