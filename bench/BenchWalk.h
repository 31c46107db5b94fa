#pragma once

#include <cstdint>

#include "HTMLHighlighter.h"
#include "LineStore.h"

// Keeps the optimiser from dropping work whose result nobody reads.
inline volatile std::uintptr_t BenchSink;

// The token walk over every line as painting does it: the range carried from
// line to line, the span and the attribute of every token asked for.
inline void WalkAllTokens(THTMLHighlighter& highlighter, const TLineStore& lines) {
    std::uintptr_t seen = 0;
    highlighter.ClearRange();
    for (int i = 0; i < lines.Count(); ++i) {
        highlighter.StartLine(lines.GetLine(i).data(), i);
        while (!highlighter.AtLineEnd()) {
            seen += highlighter.TokenSpan().size();
            seen += reinterpret_cast<std::uintptr_t>(highlighter.TokenAttribute());
            highlighter.NextToken();
        }
    }
    BenchSink = seen;
}
