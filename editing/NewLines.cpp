#include "NewLines.h"

#include <algorithm>
#include <cstring>
#include <utility>

TNewLines::TNewLines(std::string_view text, std::string tail)
    : fText(text),
      fTail(std::move(tail)),
      fCount(static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1) {}

std::size_t TNewLines::PieceBegin(int index) const {
    if (index < fFoundIndex) {
        fFoundIndex = 0;
        fFoundBegin = 0;
    }
    for (; fFoundIndex < index; ++fFoundIndex) {
        const void* end = std::memchr(fText.data() + fFoundBegin, '\n', fText.size() - fFoundBegin);
        fFoundBegin = static_cast<const char*>(end) - fText.data() + 1;
    }
    return fFoundBegin;
}

std::size_t TNewLines::PieceEnd(int index) const {
    if (index + 1 == Count()) return fText.size();
    const std::size_t begin = PieceBegin(index);
    return static_cast<const char*>(std::memchr(fText.data() + begin, '\n', fText.size() - begin)) -
           fText.data();
}

std::string TNewLines::Line(int index) const {
    const std::size_t begin = PieceBegin(index);
    std::string line(fText.substr(begin, PieceEnd(index) - begin));
    if (index + 1 == Count()) line += fTail;
    return line;
}

std::string_view TNewLines::Inserted(int first, int end) const {
    const std::size_t begin = PieceBegin(first);
    return fText.substr(begin, PieceEnd(end - 1) - begin);
}
