#pragma once

#include <optional>
#include <vector>

#include "Graphics.h"
#include "Highlighter.h"

class TLineStore;

// A stretch of one line painted in one go: bytes Begin to End in these
// colours and this style. Colours are resolved: never clNone.
struct TTextRun {
    int Begin;
    int End;
    TGraphicsColor Foreground;
    TGraphicsColor Background;
    TFontStyles Style;

    bool operator==(const TTextRun&) const = default;
};

// The editing area's own colours and style, which show where a token has none.
struct TRunDefaults {
    TGraphicsColor Foreground;
    TGraphicsColor Background;
    TFontStyles Style;
};

// The runs that paint the bytes firstByte to endByte of a line, walking the
// line's tokens from the range in its slot, or from resumeFrom, a state kept
// on the line at or before firstByte. Tokens wholly outside the span are
// skipped, those before it through SkipTokensBefore. Neighbouring tokens with
// equal colours and style share a run, and so does a token of blanks with the
// run before it when their backgrounds agree, unless either is underlined.
// Bytes the highlighter never reaches, those after a NUL inside the line, are
// painted in the defaults. Without a highlighter the whole span is one run in
// the defaults.
std::vector<TTextRun> LineRuns(TCustomHighlighter* highlighter, const TLineStore& lines, int line,
                               int firstByte, int endByte, const TRunDefaults& defaults,
                               const std::optional<TTokenState>& resumeFrom = std::nullopt);
