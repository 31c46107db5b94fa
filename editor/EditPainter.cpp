#include "EditPainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

#include "CharWidth.h"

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

// Whether the character at byte, which begins in column and ends before
// after, must be drawn alone at its cell: a base with its marks, a wide
// character or a zero-width one with nothing to join. In a string drawn in
// one go each code point advances one cell, which would misplace them.
bool DrawnAlone(const TUtf8Line& text, int byte, int column, int after) {
    return text.CharLength(byte) != text.SequenceLength(byte) || after != column + 1 ||
           IsZeroWidth(text.CodePoint(byte));
}

// The character at byte as drawn alone. A base and its marks are one string,
// composed where Unicode can: a font that lacks a mark leaves it to a fallback
// font, which cannot place it on the base, while the composed letter is
// usually in the font itself. A zero-width code point with nothing to join is
// drawn on a dotted circle, the base fonts show a lone mark on, so that an
// invisible character still shows.
QString TextOfChar(const TUtf8Line& text, int byte) {
    const std::string_view bytes = text.Bytes().substr(byte, text.CharLength(byte));
    QString drawn;
    if (text.SingleByte()) {
        const char32_t code = text.CodePoint(byte);
        drawn = QString::fromUcs4(&code, 1);
    } else {
        drawn = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    if (IsZeroWidth(text.CodePoint(byte))) drawn.prepend(QChar(0x25CC));
    return drawn.normalized(QString::NormalizationForm_C);
}

// A character drawn alone in the cells it takes.
struct TCellText {
    int Column;
    int Cells;
    QString Text;
};

// What the bytes begin to end of a line draw from column on: strings of
// characters that each take one cell, drawn in one go from their column;
// characters drawn alone; the columns of substitute boxes; the column after
// them; and, for an observer of painting, all the characters drawn in order.
struct TPieceLayout {
    std::vector<std::pair<int, QString>> Runs;
    std::vector<TCellText> Alone;
    std::vector<int> Substitutes;
    int EndColumn;
    QString Drawn;
};

TPieceLayout LayOut(const TUtf8Line& text, int begin, int end, int column, bool keepDrawn) {
    TPieceLayout layout{{}, {}, {}, column, {}};
    const auto noteDrawn = [&](const auto& drawn) {
        if (keepDrawn) layout.Drawn.append(drawn);
    };
    QString pending;
    int pendingColumn = column;
    const auto endPending = [&] {
        if (!pending.isEmpty()) layout.Runs.emplace_back(pendingColumn, std::move(pending));
        pending.clear();
    };
    // A piece cut inside a character, between a base and its marks, leaves
    // the character to the piece before, which drew it whole.
    int at = text.CharStart(begin) == begin ? begin : text.NextChar(begin);
    for (; at < end; at = text.NextChar(at)) {
        const int after = text.ColumnAfter(at, column);
        if (NeedsSubstitute(text, at)) {
            endPending();
            layout.Substitutes.push_back(column);
            noteDrawn(QChar(0xFFFD));
        } else if (text.CodePoint(at) == U'\t') {
            endPending();
            noteDrawn(QChar(u'\t'));
        } else if (DrawnAlone(text, at, column, after)) {
            endPending();
            layout.Alone.push_back({column, after - column, TextOfChar(text, at)});
            noteDrawn(layout.Alone.back().Text);
        } else {
            if (pending.isEmpty()) pendingColumn = column;
            const char32_t code = text.CodePoint(at);
            pending.append(QString::fromUcs4(&code, 1));
            if (keepDrawn) layout.Drawn.append(QString::fromUcs4(&code, 1));
        }
        column = after;
    }
    endPending();
    layout.EndColumn = column;
    return layout;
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

void TEditPainter::DrawInCells(int baseline, int column, int cells, const QString& text) {
    // A glyph narrower than its cells, as an ideograph of a fallback font
    // often is, is centred in them; a wider one starts at the left and spills
    // over.
    const qreal advance = QFontMetricsF(fPainter.font()).horizontalAdvance(text);
    const qreal spare = std::max<qreal>(0, cells * fGeometry.CharWidth - advance);
    fPainter.drawText(QPointF(XOf(column) + spare / 2, baseline), text);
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
    const TPieceLayout layout = LayOut(text, piece.Begin, piece.End, column, bool(Observer));
    fPainter.fillRect(XOf(column), y, (layout.EndColumn - column) * fGeometry.CharWidth,
                      fGeometry.LineHeight, ToQColor(piece.Background, fPalette));
    fPainter.setPen(ToQColor(piece.Foreground, fPalette));
    fPainter.setFont(FontFor(piece.Style));
    const int baseline = y + fGeometry.Ascent;
    for (const auto& [at, drawn] : layout.Runs) fPainter.drawText(XOf(at), baseline, drawn);
    for (const TCellText& each : layout.Alone)
        DrawInCells(baseline, each.Column, each.Cells, each.Text);
    for (int at : layout.Substitutes) DrawSubstitute(y, at);
    if (Observer)
        Observer({line, column, text.Bytes().substr(piece.Begin, piece.End - piece.Begin), piece,
                  selected, layout.Drawn});
    return layout.EndColumn;
}

void TEditPainter::FillSelectedCells(int y, int fromColumn, int toColumn) {
    if (toColumn > fromColumn)
        fPainter.fillRect(XOf(fromColumn), y, (toColumn - fromColumn) * fGeometry.CharWidth,
                          fGeometry.LineHeight, ToQColor(clHighlight, fPalette));
}

void TEditPainter::FrameCells(int y, int fromColumn, int toColumn, const QColor& color) {
    const QRect frame(XOf(fromColumn), y, (toColumn - fromColumn) * fGeometry.CharWidth,
                      fGeometry.LineHeight);
    fPainter.fillRect(frame.left(), frame.top(), frame.width(), 1, color);
    fPainter.fillRect(frame.left(), frame.bottom(), frame.width(), 1, color);
    fPainter.fillRect(frame.left(), frame.top(), 1, frame.height(), color);
    fPainter.fillRect(frame.right(), frame.top(), 1, frame.height(), color);
}

void TEditPainter::FrameMarks(int y, std::string_view bytes, TCharPlace start, int end,
                              std::span<const TLineSpan> marks, TGraphicsColor color) noexcept {
    try {
        const TUtf8Line text(bytes, fGeometry.TabWidth, fGeometry.Encoding);
        const QColor shown = ToQColor(color, fPalette);
        // The columns are walked on from mark to mark, from start.
        TCharPlace at = start;
        const auto columnOf = [&](int byte) {
            if (byte < at.Byte) at = start;
            at = text.PlaceOfByte(byte, at);
            return at.Column;
        };
        for (const TLineSpan& mark : marks) {
            if (mark.Begin > end) break;
            if (mark.End < start.Byte || (mark.End == start.Byte && !mark.Break)) continue;
            // A mark that begins left of the window has no left edge in it.
            const int from =
                mark.Begin < start.Byte ? start.Column - 1 : columnOf(text.CharStart(mark.Begin));
            // A mark that ends inside a character, between a letter and its
            // accent, covers all of it.
            const int to = columnOf(mark.End) + (mark.Break ? 1 : 0);
            if (to > from) FrameCells(y, from, to, shown);
        }
    } catch (...) {
        // Painting draws what it can; what failed shows at the next repaint.
    }
}

void TEditPainter::PaintLine(int line, int y, std::string_view bytes, TCharPlace start,
                             const std::vector<TTextRun>& runs,
                             const TLineSpan& selected) noexcept {
    try {
        const TUtf8Line text(bytes, fGeometry.TabWidth, fGeometry.Encoding);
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
