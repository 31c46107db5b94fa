#include "NewLines.h"

#include <cstring>
#include <utility>

namespace {

bool IsBlank(char byte) { return byte == ' ' || byte == '\t'; }

std::string_view WithoutTrailingBlanks(std::string_view line) {
    while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
    return line;
}

}  // namespace

int KeptByTrimming(std::string_view head, std::string_view bytes) {
    const std::size_t firstBreak = bytes.find('\n');
    if (firstBreak == std::string_view::npos) return static_cast<int>(head.size());
    if (!WithoutTrailingBlanks(bytes.substr(0, firstBreak)).empty())
        return static_cast<int>(head.size());
    return static_cast<int>(WithoutTrailingBlanks(head).size());
}

TNewLines::TNewLines(std::string_view head, std::string_view text, std::string tail)
    : fHead(head), fText(text), fTail(std::move(tail)) {
    const char* begin = fText.data();
    const char* end = begin + fText.size();
    for (const char* at = begin;
         (at = static_cast<const char*>(std::memchr(at, '\n', end - at))) != nullptr; ++at)
        fBreaks.push_back(at - begin);
}

std::size_t TNewLines::PieceBegin(int index) const {
    return index == 0 ? 0 : fBreaks[index - 1] + 1;
}

std::size_t TNewLines::PieceEnd(int index) const {
    return index + 1 == Count() ? fText.size() : fBreaks[index];
}

std::string TNewLines::Line(int index) const {
    std::string line;
    if (index == 0) line = fHead;
    line.append(fText.substr(PieceBegin(index), PieceEnd(index) - PieceBegin(index)));
    if (index + 1 == Count()) line += fTail;
    return line;
}

std::string_view TNewLines::Inserted(int first, int end) const {
    return fText.substr(PieceBegin(first), PieceEnd(end - 1) - PieceBegin(first));
}

bool TNewLines::EndsInBlank(int index) const {
    const std::size_t begin = PieceBegin(index);
    const std::size_t end = PieceEnd(index);
    if (end > begin) return IsBlank(fText[end - 1]);
    return index == 0 && !fHead.empty() && IsBlank(fHead.back());
}

std::optional<std::string> TNewLines::Trimmed() const {
    bool anyBlank = false;
    for (int i = 0; i + 1 < Count() && !anyBlank; ++i) anyBlank = EndsInBlank(i);
    if (!anyBlank) return std::nullopt;
    std::string joined;
    joined.reserve(fHead.size() + fText.size() + fTail.size());
    for (int i = 0; i < Count(); ++i) {
        if (i > 0) joined += '\n';
        // Only the first and the last line join kept bytes to the text; the
        // lines between are read where they lie, with no string of their own.
        const bool joinsKept = i == 0 || i + 1 == Count();
        const std::string kept = joinsKept ? Line(i) : std::string();
        const std::string_view line =
            joinsKept ? std::string_view(kept)
                      : fText.substr(PieceBegin(i), PieceEnd(i) - PieceBegin(i));
        joined += i + 1 < Count() ? WithoutTrailingBlanks(line) : line;
    }
    return joined;
}
