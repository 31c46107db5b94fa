/*
 * Finds the text's breaks once, at construction, and cuts each line out between two neighbouring
 * breaks when asked; only the last line gains the tail.
 */
#include "NewLines.h"

#include <cstring>
#include <utility>

TNewLines::TNewLines(std::string_view text, std::string tail)
    : fText(text), fTail(std::move(tail)) {
    const char* begin = fText.data();
    const char* end = begin + fText.size();
    for (const char* at = begin;
         (at = static_cast<const char*>(std::memchr(at, '\n', end - at))) != nullptr; ++at)
        fBreaks.push_back(at - begin);
}

// For "ab\ncd" the one break is at 2, so piece 0 is bytes 0 to 2 and piece 1 bytes 3 to 5, ends
// excluded.
std::size_t TNewLines::PieceBegin(int index) const {
    return index == 0 ? 0 : fBreaks[index - 1] + 1;
}

std::size_t TNewLines::PieceEnd(int index) const {
    return index + 1 == Count() ? fText.size() : fBreaks[index];
}

std::string TNewLines::Line(int index) const {
    std::string line(fText.substr(PieceBegin(index), PieceEnd(index) - PieceBegin(index)));
    if (index + 1 == Count()) line += fTail;
    return line;
}

// Needs end greater than first, as piece end - 1 closes the range.
std::string_view TNewLines::Inserted(int first, int end) const {
    return fText.substr(PieceBegin(first), PieceEnd(end - 1) - PieceBegin(first));
}
