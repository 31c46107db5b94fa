#include "SelectionShape.h"

#include <algorithm>

#include "Utf8Line.h"

TSelectionShape::TSelectionShape(const TSelection& selection, const TLineStore& lines)
    : fSelection(selection),
      fLines(lines),
      fFirstLine(selection.Begin().Line),
      fLastLine(selection.End().Line) {
    if (selection.Mode() != smColumn) return;
    const auto columnOf = [&](TBufferCoord place) {
        return TUtf8Line(lines.GetLine(place.Line), lines.TabWidth(), lines.Encoding())
            .ColumnOf(place.Byte);
    };
    const int anchorColumn = columnOf(selection.Anchor());
    const int caretColumn = columnOf(selection.Caret());
    fLeftColumn = std::min(anchorColumn, caretColumn);
    fRightColumn = std::max(anchorColumn, caretColumn);
}

TLineSpan TSelectionShape::SpanOn(int line) const {
    if (fSelection.IsEmpty() || line < fFirstLine || line > fLastLine) return {};
    const TUtf8Line text(fLines.GetLine(line), fLines.TabWidth(), fLines.Encoding());
    switch (fSelection.Mode()) {
        case smColumn:
            return {text.CharFrom(fLeftColumn), text.CharFrom(fRightColumn), false};
        case smLine:
            return {0, text.Size(), true};
        case smNormal:
            break;
    }
    // Virtual space holds no text, so a normal selection ends at the line's end.
    const int begin = line == fFirstLine ? std::min(fSelection.Begin().Byte, text.Size()) : 0;
    const int end = line == fLastLine ? std::min(fSelection.End().Byte, text.Size()) : text.Size();
    return {begin, end, line < fLastLine};
}

bool TSelectionShape::Contains(TBufferCoord place) const {
    const TLineSpan span = SpanOn(place.Line);
    switch (fSelection.Mode()) {
        case smLine:
            return span.Break;
        case smColumn:
            return place.Byte >= span.Begin && place.Byte < span.End;
        case smNormal:
            break;
    }
    // Past the end of a line that the selection runs through, and on an
    // empty line inside it, a place is inside though it covers no byte.
    return place >= fSelection.Begin() && place < fSelection.End();
}
