#pragma once

#include <cstddef>
#include <string>

#include "BufferCoord.h"
#include "LineStore.h"
#include "SearchMatch.h"
#include "SearchPattern.h"
#include "SearchWindow.h"

// The matches of a pattern in a document, one after another from a place
// on, each starting where the one before ended; a walk that may cross a
// whole file goes a stretch at a time, so that the window keeps answering in
// between. A match that runs on past a stretch's end is read again with
// more text, so a walk finds what one search of the whole text would.
//
// Valid while the store keeps its lines: the owner of a walk starts it
// again after any change.
class TMatchWalk {
  public:
    // Matches that start from from on, before until.
    TMatchWalk(const TLineStore& lines, const TSearchPattern& pattern, TBufferCoord from,
               TBufferCoord until);
    // To the end of the document.
    TMatchWalk(const TLineStore& lines, const TSearchPattern& pattern, TBufferCoord from);

    enum TStep { Found, Paused, Done };
    // Walks on to the next match, reading no more than about budget bytes:
    // Paused when the budget ran out first, Done when no match is left. What
    // was read is taken from the budget. Throws ESearchLimit.
    TStep Next(std::size_t& budget);
    // Next without a budget.
    bool Next();
    // Hands every match found within about budget bytes to onMatch, which
    // may read Match() and GroupBytes(); true once no match is left.
    template <class OnMatch>
    bool EachMatch(std::size_t budget, OnMatch&& onMatch) {
        for (;;) {
            const TStep step = Next(budget);
            if (step != Found) return step == Done;
            onMatch();
        }
    }
    // The match that Next found last.
    const TSearchMatch& Match() const { return fMatch; }
    // The document's bytes of a group of that match, lines joined by '\n';
    // empty for a group that took no part or that the pattern lacks.
    std::string GroupBytes(int group) const;
    // How far the walk has read, for a progress mark.
    TBufferCoord Reached() const { return fPlace; }
    // The share of the document's lines the walk has passed, from 0 to 1.
    double Share() const;

  private:
    TStep NextInLines(std::size_t& budget);
    TStep NextInWindows(std::size_t& budget);
    // Reads the window from line on, targetBytes of it.
    void FillFrom(int line, std::size_t targetBytes, std::size_t& budget);
    // A match found is taken unless it starts at until or later.
    TStep Take(TSearchMatch match);

    const TLineStore& fLines;
    const TSearchPattern& fPattern;
    TBufferCoord fUntil;
    // Where the next match may start.
    TBufferCoord fPlace;
    TSearchWindow fWindow;
    bool fWindowFilled = false;
    std::size_t fOffset = 0;
    TSearchMatch fMatch;
};
