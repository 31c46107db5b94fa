#include "LineUnits.h"

#include <algorithm>

#include "Utf8Line.h"

namespace {

constexpr char32_t Replacement = 0xFFFD;

// Walks the sequences of bytes up to end, handing each one's start and code
// point to visit; a visit that returns false stops the walk.
template <class Visit>
void ForEachSequence(std::string_view bytes, int end, TTextEncoding encoding, Visit&& visit) {
    const TUtf8Line line(bytes, 1, encoding);
    end = std::min(end, line.Size());
    for (int at = 0; at < end; at += line.SequenceLength(at))
        if (!visit(at, line.IsValidChar(at) ? line.CodePoint(at) : Replacement)) return;
}

int UnitsOf(char32_t code) { return code >= 0x10000 ? 2 : 1; }

}  // namespace

QString TextOfBytes(std::string_view bytes, TTextEncoding encoding) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    ForEachSequence(bytes, static_cast<int>(bytes.size()), encoding, [&](int, char32_t code) {
        if (code < 0x10000)
            text.append(QChar(static_cast<char16_t>(code)));
        else
            text.append(QString::fromUcs4(&code, 1));
        return true;
    });
    return text;
}

int UnitsBefore(std::string_view bytes, int end, TTextEncoding encoding) {
    int units = 0;
    ForEachSequence(bytes, end, encoding, [&](int, char32_t code) {
        units += UnitsOf(code);
        return true;
    });
    return units;
}

int ByteOfUnit(std::string_view bytes, int units, TTextEncoding encoding) {
    int found = static_cast<int>(bytes.size());
    int seen = 0;
    ForEachSequence(bytes, found, encoding, [&](int at, char32_t code) {
        seen += UnitsOf(code);
        if (seen <= units) return true;
        found = at;
        return false;
    });
    return found;
}
