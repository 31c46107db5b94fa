/*
 * Copies a run of whole lines into one UTF-8 text and maps offsets in it back to document places.
 * Fill must come first: it records the store, the text and each line's start offset, which PlaceOf
 * and OffsetOf then use. Both read line bytes from the store again, so it must outlive the window
 * unchanged. For single-byte encodings all three share one spelling table, so their offsets agree.
 */
#include "SearchWindow.h"

#include <algorithm>
#include <array>

namespace {

// The UTF-8 of every byte of a single-byte encoding; a byte that stands for
// no character reads as U+FFFD, which no pattern of letters meets.
class TByteSpelling {
  public:
    explicit TByteSpelling(TTextEncoding encoding) {
        for (int byte = 0; byte < 256; ++byte)
            fSpelling[byte] = DecodeToUtf8(encoding, std::string(1, static_cast<char>(byte)));
    }
    std::string_view Of(unsigned char byte) const { return fSpelling[byte]; }

  private:
    std::array<std::string, 256> fSpelling;
};

const TByteSpelling& SpellingOf(TTextEncoding encoding) {
    // Built once, on first use. The encoding's numeric value is the index, so AllEncodings must
    // list encodings in the order of their values.
    static const std::array<TByteSpelling, std::size(AllEncodings)> spellings = [] {
        return std::array<TByteSpelling, std::size(AllEncodings)>{
            TByteSpelling(AllEncodings[0]), TByteSpelling(AllEncodings[1]),
            TByteSpelling(AllEncodings[2]), TByteSpelling(AllEncodings[3]),
            TByteSpelling(AllEncodings[4]), TByteSpelling(AllEncodings[5])};
    }();
    return spellings[static_cast<std::size_t>(encoding)];
}

}  // namespace

void TSearchWindow::Fill(const TLineStore& lines, int first, std::size_t targetBytes,
                         std::size_t contextBytes) {
    const int wanted = first;
    // Context is counted in stored bytes plus one per line break, so even empty lines use it up.
    // With contextBytes 10 and preceding lines of 4 and then 6 bytes, going backwards, the count
    // runs 5, 12 and two lines are added.
    for (std::size_t context = 0; first > 0 && context < contextBytes; --first)
        context += lines.GetLine(first - 1).size() + 1;
    fLines = &lines;
    fFirstLine = first;
    fText.clear();
    fLineStarts.clear();
    // Line -1 matches no line, so the next single-byte PlaceOf starts its walk afresh.
    fWalkPlace = {-1, 0};
    const TTextEncoding encoding = lines.Encoding();
    const TByteSpelling* spelling = IsSingleByte(encoding) ? &SpellingOf(encoding) : nullptr;
    // The lines before the one wanted are read whatever their length, and
    // the one wanted whatever the target.
    int line = first;
    do {
        const std::string_view bytes = lines.GetLine(line);
        if (line > first) fText += '\n';
        fLineStarts.push_back(fText.size());
        if (!spelling) {
            fText.append(bytes);
        } else {
            for (const char byte : bytes)
                fText.append(spelling->Of(static_cast<unsigned char>(byte)));
        }
        ++line;
    } while (line < lines.Count() && (line <= wanted || fText.size() < targetBytes));
    fReachesEnd = line >= lines.Count();
    if (!fReachesEnd) fText += '\n';
}

TBufferCoord TSearchWindow::PlaceOf(std::size_t offset) const {
    // This offset lies after the final '\n', where the search below would still pick the last line
    // read.
    if (!fReachesEnd && offset == fText.size()) return {EndLine(), 0};
    // The last start not above offset owns it: with starts 0 and 4, offset 3 is on the first line,
    // offset 4 on the second.
    const auto after = std::upper_bound(fLineStarts.begin(), fLineStarts.end(), offset);
    const int index = static_cast<int>(after - fLineStarts.begin()) - 1;
    const int line = fFirstLine + index;
    const std::size_t inLine = offset - fLineStarts[index];
    const std::string_view bytes = fLines->GetLine(line);
    if (!IsSingleByte(fLines->Encoding()))
        return {line, static_cast<int>(std::min(inLine, bytes.size()))};
    const TByteSpelling& spelling = SpellingOf(fLines->Encoding());
    if (fWalkPlace.Line != line || fWalkOffset > offset) {
        fWalkPlace = {line, 0};
        fWalkOffset = fLineStarts[index];
    }
    // An offset inside a character's spelling yields the byte after that character.
    while (fWalkOffset < offset && fWalkPlace.Byte < static_cast<int>(bytes.size())) {
        fWalkOffset += spelling.Of(static_cast<unsigned char>(bytes[fWalkPlace.Byte])).size();
        ++fWalkPlace.Byte;
    }
    return fWalkPlace;
}

std::size_t TSearchWindow::OffsetOf(TBufferCoord place) const {
    // The index is not checked, so place.Line must be within the window.
    const int index = place.Line - fFirstLine;
    const std::string_view bytes = fLines->GetLine(place.Line);
    const std::size_t byte = std::min<std::size_t>(place.Byte, bytes.size());
    if (!IsSingleByte(fLines->Encoding())) return fLineStarts[index] + byte;
    const TByteSpelling& spelling = SpellingOf(fLines->Encoding());
    std::size_t offset = fLineStarts[index];
    for (std::size_t at = 0; at < byte; ++at)
        offset += spelling.Of(static_cast<unsigned char>(bytes[at])).size();
    return offset;
}
