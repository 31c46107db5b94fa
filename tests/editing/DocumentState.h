#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "BufferCoord.h"
#include "CoordPrinter.h"
#include "LineStore.h"

// A document as a restore must bring it back, byte for byte.
struct TDocumentState {
    std::vector<std::string> Lines;
    // An empty store and one empty line read alike but save differently.
    bool EmptyStore = false;
    TBufferCoord Caret;

    bool operator==(const TDocumentState&) const = default;
};

inline TDocumentState StateOf(const TLineStore& store, TBufferCoord caret) {
    TDocumentState state{{}, store.Count() == 0, caret};
    for (int i = 0; i < store.Count(); ++i) state.Lines.emplace_back(store.GetLine(i));
    return state;
}

inline std::ostream& operator<<(std::ostream& out, const TDocumentState& state) {
    out << (state.EmptyStore ? "empty store" : std::to_string(state.Lines.size()) + " lines")
        << ", caret " << state.Caret;
    for (const std::string& line : state.Lines) out << " |" << line << "|";
    return out;
}
