#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "SelectionShape.h"
#include "TextRuns.h"
#include "Utf8Line.h"

class QPainter;

// A colour of the highlighter's kind as the screen shows it: desktop colours
// come from the palette, the rest are 0x00BBGGRR.
QColor ToQColor(TGraphicsColor color, const QPalette& palette);

// A run as it reached the screen, for anyone who wants to watch painting.
struct TPaintedRun {
    int Line;
    int Column;  // where the run's first character is drawn
    std::string_view Bytes;
    TTextRun Run;
    bool Selected;
    // The characters drawn, in order: a tab as itself, a substitute box as
    // U+FFFD.
    QString Drawn;
};
using TPaintObserver = std::function<void(const TPaintedRun&)>;

// Where and how the lines of an editing area are drawn.
struct TLineGeometry {
    int TextLeft;    // x of the first visible column
    int LeftColumn;  // the first visible column
    int CharWidth;
    int LineHeight;
    int Ascent;
    int TabWidth;
    TTextEncoding Encoding;
};

// Draws one line's runs on the character grid, with the selected bytes in the
// selection colours. Stray bytes show as a box of one cell, tabs as blank
// cells, a wide character across its two cells and a letter with its marks in
// its one. Never throws: it draws what it can.
class TEditPainter {
  public:
    TEditPainter(QPainter& painter, const TLineGeometry& geometry, const QPalette& palette,
                 const QFont& font);

    TPaintObserver Observer;

    // start: a character place at or before the first run, from which the
    // columns of the runs are walked, so that a line painted far along is
    // not walked from its start again. selected: what the selection covers
    // of this line; its virtual cells and its line break show as selected
    // cells after the text.
    void PaintLine(int line, int y, std::string_view text, TCharPlace start,
                   const std::vector<TTextRun>& runs, const TLineSpan& selected) noexcept;
    // Frames the cells of each mark in a 1-pixel line of colour, over what
    // PaintLine drew, so that the text keeps its colours and a selection
    // still shows as one. A mark's line break is the cell after the text.
    // start as for PaintLine; end: the byte after the last shown character.
    // Marks come in order, and those beyond end are not walked to.
    void FrameMarks(int y, std::string_view text, TCharPlace start, int end,
                    std::span<const TLineSpan> marks, TGraphicsColor color) noexcept;

  private:
    // Paints bytes begin to end, which start in column; returns the column
    // after them.
    int PaintPiece(int line, int y, const TUtf8Line& text, TTextRun piece, bool selected,
                   int column);
    // Draws text, one character, in the cells from column on.
    void DrawInCells(int baseline, int column, int cells, const QString& text);
    void DrawSubstitute(int y, int column);
    void FillSelectedCells(int y, int fromColumn, int toColumn);
    void FrameCells(int y, int fromColumn, int toColumn, const QColor& color);
    int XOf(int column) const {
        return fGeometry.TextLeft + (column - fGeometry.LeftColumn) * fGeometry.CharWidth;
    }
    const QFont& FontFor(TFontStyles style);

    QPainter& fPainter;
    TLineGeometry fGeometry;
    const QPalette& fPalette;
    QFont fFont;
    // One font per combination of the four styles, made when first needed.
    std::array<std::optional<QFont>, 16> fStyledFonts;
};
