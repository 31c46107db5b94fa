/*
 * Answers column and byte questions by walking from the nearest stored mark at or before the
 * wanted place. ColumnOf, ByteAt and PlaceOfColumn start in From, which asks MarksOf; that builds
 * a long line's marks on first use and empties the whole cache when tab width or encoding differ.
 * Changes come in through Follow, which either reshapes one line's marks or drops and renumbers
 * those of whole lines. It must be called once the store holds the new text, since Shifted walks
 * that text.
 */
#include "ColumnMarks.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The first ASCII byte from byte on, short of end; end when there is none.
int FirstAscii(std::string_view bytes, int byte, int end) {
    while (byte < end && static_cast<unsigned char>(bytes[byte]) >= 0x80) ++byte;
    return byte;
}

bool HasTab(std::string_view bytes, int begin, int end) {
    // An empty range may come with a null data pointer, which memchr must not be given.
    return end > begin && std::memchr(bytes.data() + begin, '\t', end - begin) != nullptr;
}

}  // namespace

const TColumnMarks::TMarks* TColumnMarks::MarksOf(int line) const {
    if (fTabWidth != fLines.TabWidth() || fEncoding != fLines.Encoding()) {
        fMarks.clear();
        fTabWidth = fLines.TabWidth();
        fEncoding = fLines.Encoding();
    }
    if (const auto found = fMarks.find(line); found != fMarks.end()) return &found->second;
    const TUtf8Line text = Text(line);
    // A line that edits made shorter than LongLine keeps its marks and was found above; only lines
    // without marks are turned away here.
    if (text.Size() < LongLine) return nullptr;
    TMarks marks;
    bool tabBefore = false;
    const TCharPlace end = Walk(text, {}, text.Size(), marks, tabBefore);
    marks.push_back({end, tabBefore});
    return &(fMarks[line] = std::move(marks));
}

TCharPlace TColumnMarks::Walk(const TUtf8Line& text, TCharPlace from, int end, TMarks& marks,
                              bool& tabBefore) const {
    const std::string_view bytes = text.Bytes();
    // Targets are multiples of Interval, not steps from the last mark: if byte 4096 is not ASCII
    // and the mark lands on 4097, the next target is still 8192.
    for (int target = (from.Byte / Interval + 1) * Interval; target < end;) {
        const int ascii = FirstAscii(bytes, target, end);
        // No ASCII byte is left before end, so no mark can stand here; the caller adds the one at
        // end itself.
        if (ascii >= end) break;
        const TCharPlace place = text.PlaceOfByte(ascii, from);
        marks.push_back({place, HasTab(bytes, from.Byte, ascii)});
        from = place;
        target = (ascii / Interval + 1) * Interval;
    }
    tabBefore = HasTab(bytes, from.Byte, end);
    return text.PlaceOfByte(end, from);
}

TCharPlace TColumnMarks::From(int line, int value, int TCharPlace::*field) const {
    const TMarks* marks = MarksOf(line);
    if (!marks) return {};
    // With marks at bytes 4096 and 8192, value 8192 finds the second mark and value 8191 the
    // first.
    const auto after =
        std::upper_bound(marks->begin(), marks->end(), value,
                         [field](int at, const TMark& mark) { return at < mark.Place.*field; });
    return after == marks->begin() ? TCharPlace{} : std::prev(after)->Place;
}

int TColumnMarks::ColumnOf(int line, int byte) const {
    return Text(line).ColumnOf(byte, From(line, byte, &TCharPlace::Byte));
}

int TColumnMarks::ByteAt(int line, int column) const {
    return Text(line).ByteAt(column, From(line, column, &TCharPlace::Column));
}

TCharPlace TColumnMarks::PlaceOfColumn(int line, int column) const {
    return Text(line).PlaceOfColumn(column, From(line, column, &TCharPlace::Column));
}

int TColumnMarks::Width(int line) const {
    // With no marks kept, a short line skips the map lookup.
    const TMarks* marks = fMarks.empty() && static_cast<int>(fLines.GetLine(line).size()) < LongLine
                              ? nullptr
                              : MarksOf(line);
    return marks ? marks->back().Place.Column : Text(line).Width();
}

bool TColumnMarks::MayBeWiderThan(int line, int columns) const {
    const std::string_view text = fLines.GetLine(line);
    return static_cast<int>(text.size()) > columns || text.find('\t') != std::string_view::npos;
}

TColumnMarks::TMarks TColumnMarks::Shifted(const TLineEdit& edit, const TMarks& old) const {
    const TUtf8Line text = Text(edit.Line);
    const int shift = edit.Inserted - edit.Removed;
    const auto byByte = [](const TMark& mark, int byte) { return mark.Place.Byte < byte; };
    // Marks inside the removed bytes fall between kept and next and are lost. With marks at 4096,
    // 8192 and 12288, removing 500 bytes at 8000 and inserting 2 keeps the first, drops the second
    // and moves the third to 11790.
    const auto kept = std::lower_bound(old.begin(), old.end(), edit.At, byByte);
    // The line's end is always a mark at or after the removed bytes.
    const auto next = std::lower_bound(kept, old.end(), edit.At + edit.Removed, byByte);
    TMarks marks(old.begin(), kept);
    TCharPlace from = marks.empty() ? TCharPlace{} : marks.back().Place;
    const int tabWidth = fLines.TabWidth();
    int columnShift = 0;
    for (auto mark = next; mark != old.end(); ++mark) {
        const int byte = mark->Place.Byte + shift;
        bool tabBefore = mark->TabBefore;
        // Past the edit the bytes are the old ones and move by one column
        // shift, which a tab can change only while it is not a multiple of
        // the tab width: a tab ends on a multiple in the old text and the new.
        const bool tabMayResync = tabWidth >= 2 && columnShift % tabWidth != 0 && tabBefore;
        // The first mark past the edit is walked to learn the column shift. With tab width 4 and
        // shift 3, a tab at old column 5 ended at 8 but now starts at 8 and ends at 12: the shift
        // becomes 4, and later tabs leave it so.
        if (mark == next || tabMayResync) {
            from = Walk(text, from, byte, marks, tabBefore);
            columnShift = from.Column - mark->Place.Column;
        } else {
            from = {byte, mark->Place.Column + columnShift};
        }
        marks.push_back({from, tabBefore});
    }
    return marks;
}

void TColumnMarks::Follow(const TTextChange& change) {
    if (change.Edit) return LineEdited(*change.Edit);
    if (!fMarks.empty()) LinesChanged(change.Lines);
}

void TColumnMarks::LineEdited(const TLineEdit& edit) {
    // Marks of another tab width or encoding are dropped when next asked for.
    if (fTabWidth != fLines.TabWidth() || fEncoding != fLines.Encoding()) return;
    if (const auto found = fMarks.find(edit.Line); found != fMarks.end())
        found->second = Shifted(edit, found->second);
}

void TColumnMarks::LinesChanged(const TLineChange& change) {
    // Replaced and removed lines lose their marks; the lines after them move.
    std::map<int, TMarks> moved;
    // Moved marks wait in a map of their own: put back at once, one could land on the number of a
    // line not yet visited.
    for (auto mark = fMarks.lower_bound(change.Index); mark != fMarks.end();) {
        if (mark->first >= change.EndGone())
            moved.emplace(mark->first + change.Shift(), std::move(mark->second));
        mark = fMarks.erase(mark);
    }
    fMarks.merge(moved);
}
