#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "BufferCoord.h"
#include "LineStore.h"

// A stretch of whole lines of a document as a search reads them: UTF-8 with
// '\n' between lines, and a '\n' after the last one when more lines follow.
// The bytes of a UTF-8 document are taken as they are, stray bytes and all;
// those of a single-byte document are read through Unicode. Places of the
// document and offsets in the text map both ways. Valid until the store
// changes.
class TSearchWindow {
  public:
    // Reads lines from first on, as many as make about targetBytes, and one
    // at least. first is a line of the store. Lines before first come too,
    // as many as make contextBytes, for a pattern that looks back at the text
    // before a match: the text then starts on an earlier line.
    void Fill(const TLineStore& lines, int first, std::size_t targetBytes,
              std::size_t contextBytes);

    std::string_view Text() const { return fText; }
    int FirstLine() const { return fFirstLine; }
    // The line after the last one read.
    int EndLine() const { return fFirstLine + static_cast<int>(fLineStarts.size()); }
    // Whether the text runs to the end of the document.
    bool ReachesEnd() const { return fReachesEnd; }

    // The document place of an offset of the text; the end of a line's '\n'
    // is the start of the next line.
    TBufferCoord PlaceOf(std::size_t offset) const;
    // The offset of a place on one of the window's lines; a byte past the
    // line's end means its end.
    std::size_t OffsetOf(TBufferCoord place) const;

  private:
    const TLineStore* fLines = nullptr;
    std::string fText;
    int fFirstLine = 0;
    bool fReachesEnd = false;
    // Where each line's text begins.
    std::vector<std::size_t> fLineStarts;
    // PlaceOf is asked for offsets in rising order: it walks a single-byte
    // line on from where it last stopped.
    mutable std::size_t fWalkOffset = 0;
    mutable TBufferCoord fWalkPlace{-1, 0};
};
