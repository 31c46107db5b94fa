#pragma once

#include <array>
#include <optional>
#include <vector>

#include "BufferCoord.h"
#include "LineChange.h"

// How bookmarks behave and show: whether their keys work, whether their
// glyphs are drawn, and where in the gutter (pixels from its left edge, and
// between the glyphs of two bookmarks on one line).
struct TBookMarkOptions {
    bool EnableKeys = true;
    bool GlyphsVisible = true;
    int LeftMargin = 2;
    int Xoffset = 12;
};

// The ten numbered bookmarks of a document. Each marks a place; it moves with
// its line when lines are inserted or deleted above it, stays when its line is
// replaced, and vanishes when its own line is deleted.
class TBookmarks {
  public:
    static constexpr int Count = 10;

    // Sets bookmark number at place; when it already marks place's line, the
    // bookmark is cleared instead.
    void Toggle(int number, TBufferCoord place);
    std::optional<TBufferCoord> Place(int number) const { return fPlaces.at(number); }
    // The numbers of the bookmarks on a line, smallest first.
    std::vector<int> OnLine(int line) const;

    // Whether any bookmark is set: with none, changes need not be followed.
    bool Any() const;
    // Follows every change of the document's lines.
    void LinesChanged(const TLineChange& change);
    // Moves bookmark number within its line, where an edit left it off a
    // character's start.
    void MoveWithinLine(int number, int byte);
    void Clear();

  private:
    std::array<std::optional<TBufferCoord>, Count> fPlaces;
};
