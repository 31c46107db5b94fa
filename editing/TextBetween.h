#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "BufferCoord.h"
#include "LineStore.h"

// The text between two places of a store, read as change records hold it:
// raw line bytes with '\n' between lines. A place past its line's end reads
// as that end. Shared by the commands that copy text and by the writer of
// changes, which records what it replaces.

// Hands append the pieces of the text between begin and end, in order.
template <class Append>
void VisitBetween(const TLineStore& lines, TBufferCoord begin, TBufferCoord end, Append&& append) {
    for (int line = begin.Line; line <= end.Line; ++line) {
        const std::string_view bytes = lines.GetLine(line);
        const size_t from = line == begin.Line ? std::min<size_t>(begin.Byte, bytes.size()) : 0;
        const size_t to =
            line == end.Line ? std::min<size_t>(end.Byte, bytes.size()) : bytes.size();
        if (line > begin.Line) append("\n");
        if (from < to) append(bytes.substr(from, to - from));
    }
}

// The parts that visit hands to the function it is given, joined. Sized
// first: a whole file's text grown by doubling would pass through twice its
// size on the way.
template <class Visit>
std::string Gathered(Visit&& visit) {
    size_t size = 0;
    visit([&](std::string_view part) { size += part.size(); });
    std::string text;
    text.reserve(size);
    visit([&](std::string_view part) { text.append(part); });
    return text;
}

inline std::string TextBetween(const TLineStore& lines, TBufferCoord begin, TBufferCoord end) {
    return Gathered([&](auto&& append) { VisitBetween(lines, begin, end, append); });
}
