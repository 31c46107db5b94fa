#include "DocumentInvariants.h"

#include "Highlighter.h"
#include "Utf8Line.h"

namespace {

std::string Place(TBufferCoord place) {
    return "(" + std::to_string(place.Line) + ", " + std::to_string(place.Byte) + ")";
}

std::string StaleSlot(const TLineStore& lines, TCustomHighlighter& highlighter) {
    highlighter.ClearRange();
    for (int line = 0; line < lines.Count(); ++line) {
        // A slot holds the range its line starts in, so it is compared before the line is scanned;
        // SkipToLineEnd then carries the range over to the next one.
        if (lines.LineRange(line) != highlighter.CurrentRange())
            return "the range slot of line " + std::to_string(line) +
                   " differs from a scan from the top";
        highlighter.StartLine(lines.GetLine(line).data(), line);
        highlighter.SkipToLineEnd();
    }
    return {};
}

// A place may lie past its line's end, in the virtual space; within the text
// it must begin a character.
std::string Misplaced(const TEditModel& model, const char* what, TBufferCoord place) {
    const TEditBuffer& buffer = model.Buffer();
    if (place.Line < 0 || place.Line >= buffer.LineCount() || place.Byte < 0)
        return std::string(what) + " at " + Place(place) + " is off the document";
    const TUtf8Line text = buffer.Chars(model.Lines().GetLine(place.Line), buffer.TabWidth());
    // With "a" and a two-byte letter, byte 2 starts no character and is reported, while byte 3,
    // the line's end, passes. Past the end there is no character to ask about.
    if (place.Byte <= text.Size() && text.CharStart(place.Byte) != place.Byte)
        return std::string(what) + " at " + Place(place) + " is inside a character";
    return {};
}

}  // namespace

std::string BrokenInvariant(const TEditModel& model) {
    if (TCustomHighlighter* highlighter = model.Highlighter())
        if (std::string stale = StaleSlot(model.Lines(), *highlighter); !stale.empty())
            return stale;
    const TSelection& selection = model.Buffer().Selection();
    for (const auto& [what, place] :
         {std::pair{"the caret", selection.Caret()}, std::pair{"the anchor", selection.Anchor()}})
        if (std::string misplaced = Misplaced(model, what, place); !misplaced.empty())
            return misplaced;
    for (int number = 0; number < TBookmarks::Count; ++number)
        if (const auto mark = model.Bookmarks().Place(number))
            if (std::string misplaced = Misplaced(model, "a bookmark", *mark); !misplaced.empty())
                return misplaced;
    return {};
}
