#pragma once

#include <QRect>

#include "Bookmarks.h"
#include "Graphics.h"

class QPainter;
class QPalette;

// The strip left of the text. It shows no line numbers and no folding, only
// the glyphs of the bookmarks, which are the only marks there are and so are
// drawn first, straight onto the strip's colour.
class TGutter {
  public:
    static constexpr int Width = 30;
    static constexpr TGraphicsColor Color = clBtnFace;

    explicit TGutter(const TBookMarkOptions& options) : fOptions(options) {}

    // The x of the glyph of the index-th bookmark on a line, counted from 0
    // in number order, from the gutter's left edge.
    int GlyphLeft(int index) const { return fOptions.LeftMargin + index * fOptions.Xoffset; }

    // Paints the part of the strip inside area, whose rows show the lines
    // from topLine on.
    void Paint(QPainter& painter, const QRect& area, int topLine, int lineHeight,
               const TBookmarks& bookmarks, const QPalette& palette) const;

  private:
    void DrawGlyph(QPainter& painter, int number, QRect cell) const;

    const TBookMarkOptions& fOptions;
};
