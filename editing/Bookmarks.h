#pragma once

#include <array>
#include <optional>
#include <vector>

#include "BufferCoord.h"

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
// its line when lines are inserted or deleted above it, and vanishes when its
// own line is deleted.
//
// The owner reports every change of the line count through LinesChanged,
// with the store's new count, so that insertions and deletions are told apart
// by the count alone, as the store's notifications give only the first line.
class TBookmarks {
  public:
    static constexpr int Count = 10;

    // Sets bookmark number at place; when it already marks place's line, the
    // bookmark is cleared instead.
    void Toggle(int number, TBufferCoord place);
    std::optional<TBufferCoord> Place(int number) const { return fPlaces.at(number); }
    // The numbers of the bookmarks on a line, smallest first.
    std::vector<int> OnLine(int line) const;

    // Lines were inserted before index, or deleted from index on; lineCount is
    // the number of lines now.
    void LinesChanged(int index, int lineCount);
    // Every line is gone.
    void Clear();

  private:
    std::array<std::optional<TBufferCoord>, Count> fPlaces;
    int fLineCount = 0;
};
