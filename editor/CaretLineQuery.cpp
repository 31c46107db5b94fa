/*
 * Answers each question from one stretch cut out of the line around the caret, so only those bytes
 * are decoded. The caret and anchor are first brought inside the line, then the stretch is cut,
 * and the texts and positions are all taken relative to it, which keeps them in agreement.
 */
#include "CaretLineQuery.h"

#include <algorithm>

#include "LineUnits.h"
#include "Utf8Line.h"

namespace {

// Bytes taken on each side of the caret: more than any input method reads
// back, few enough to decode on every keystroke.
constexpr int Reach = 1024;

// The stretch of line around the caret that the input method sees, cut at
// character starts.
struct TStretch {
    std::string_view Bytes;
    int Start;
    TTextEncoding Encoding;

    // A place outside the stretch counts as its nearer edge: with the stretch starting at 3976, an
    // anchor at 0 gives 0 units.
    int Units(int byte) const {
        return UnitsBefore(Bytes, std::clamp(byte - Start, 0, static_cast<int>(Bytes.size())),
                           Encoding);
    }
};

TStretch StretchAround(std::string_view line, int caret, TTextEncoding encoding) {
    const TUtf8Line text(line, 1, encoding);
    const int start = caret - Reach <= 0 ? 0 : text.CharStart(caret - Reach);
    // CharStart moves back to the start of a character, so a character across the right cut is
    // left out whole rather than split.
    const int end = caret + Reach >= text.Size() ? text.Size() : text.CharStart(caret + Reach);
    return {line.substr(start, end - start), start, encoding};
}

}  // namespace

QVariant CaretLineAnswer(Qt::InputMethodQuery query, std::string_view line, int caret, int anchor,
                         TTextEncoding encoding) {
    caret = std::clamp(caret, 0, static_cast<int>(line.size()));
    anchor = std::clamp(anchor, 0, static_cast<int>(line.size()));
    const TStretch stretch = StretchAround(line, caret, encoding);
    const auto textBetween = [&](int from, int to) {
        from = std::clamp(from - stretch.Start, 0, static_cast<int>(stretch.Bytes.size()));
        // With from as the lower bound, the length below is never negative.
        to = std::clamp(to - stretch.Start, from, static_cast<int>(stretch.Bytes.size()));
        return TextOfBytes(stretch.Bytes.substr(from, to - from), encoding);
    };
    switch (query) {
        case Qt::ImSurroundingText:
            return TextOfBytes(stretch.Bytes, encoding);
        case Qt::ImCursorPosition:
            return stretch.Units(caret);
        case Qt::ImAnchorPosition:
            return stretch.Units(anchor);
        case Qt::ImTextBeforeCursor:
            return textBetween(stretch.Start, caret);
        case Qt::ImTextAfterCursor:
            return textBetween(caret, stretch.Start + static_cast<int>(stretch.Bytes.size()));
        // The anchor may lie on either side of the caret, and a selection longer than the stretch
        // is cut to it.
        case Qt::ImCurrentSelection:
            return textBetween(std::min(caret, anchor), std::max(caret, anchor));
        // An invalid answer lets the editing area pass the question to its base class.
        default:
            return {};
    }
}
