/*
 * Measures and rebuilds the blanks of a single line. Scanning goes by byte offset, and TUtf8Line
 * turns offsets into columns and back, since the columns a tab spans depend on where it starts. No
 * function keeps state between calls.
 */
#include "Indentation.h"

#include "Utf8Line.h"

namespace {

bool IsBlank(char byte) { return byte == ' ' || byte == '\t'; }

}  // namespace

// A line of blanks alone has no first other character, so its whole length counts as indentation.
int IndentWidth(std::string_view line, int tabWidth) {
    const size_t end = line.find_first_not_of(" \t");
    return TUtf8Line(line, tabWidth).ColumnOf(end == line.npos ? line.size() : end);
}

bool IsBlankLine(std::string_view line) { return line.find_first_not_of(" \t") == line.npos; }

std::string_view WithoutTrailingBlanks(std::string_view line) {
    const size_t last = line.find_last_not_of(" \t");
    return line.substr(0, last == line.npos ? 0 : last + 1);
}

// With head "a  " and bytes "\nb" the result is 1; with "x\nb", or with no break at all, it is 3.
int KeptByTrimming(std::string_view head, std::string_view bytes) {
    const size_t firstBreak = bytes.find('\n');
    if (firstBreak == std::string_view::npos || !IsBlankLine(bytes.substr(0, firstBreak)))
        return static_cast<int>(head.size());
    return static_cast<int>(WithoutTrailingBlanks(head).size());
}

std::optional<int> NextWordColumn(std::string_view line, int column, int tabWidth,
                                  TTextEncoding encoding) {
    const TUtf8Line text(line, tabWidth, encoding);
    int at = text.ByteAt(column);
    while (at < text.Size() && !IsBlank(line[at])) at = text.NextChar(at);
    while (at < text.Size() && IsBlank(line[at])) at = text.NextChar(at);
    if (at >= text.Size()) return std::nullopt;
    return text.ColumnOf(at);
}

std::optional<int> PrevWordColumn(std::string_view line, int column, int tabWidth,
                                  TTextEncoding encoding) {
    const TUtf8Line text(line, tabWidth, encoding);
    std::optional<int> found;
    int start = 0;
    bool afterBlank = true;
    // start is the column where the character at this byte begins. Stopping once it reaches column
    // leaves out a word that begins exactly there: in "ab cd", column 3 gives 0 and column 4 gives
    // 3.
    for (int at = 0; at < text.Size() && start < column; at = text.NextChar(at)) {
        if (afterBlank && !IsBlank(line[at])) found = start;
        afterBlank = IsBlank(line[at]);
        start = text.ColumnAfter(at, start);
    }
    return found;
}

std::optional<std::string> Respaced(std::string_view line, int byte, int column, int tabWidth,
                                    TTextEncoding encoding) {
    const TUtf8Line text(line, tabWidth, encoding);
    int kept = 0;
    int keptColumn = 0;
    // With tab width 4, moving the x of "\tx" to column 2 keeps nothing, as the tab would end at
    // 4; two spaces replace it.
    while (kept < byte && text.ColumnAfter(kept, keptColumn) <= column) {
        keptColumn = text.ColumnAfter(kept, keptColumn);
        kept = text.NextChar(kept);
    }
    for (int at = kept; at < byte; ++at)
        if (!IsBlank(line[at])) return std::nullopt;
    std::string result(line.substr(0, kept));
    result.append(column - keptColumn, ' ');
    result.append(line.substr(byte));
    return result;
}
