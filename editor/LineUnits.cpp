#include "LineUnits.h"

#include <algorithm>

#include "Utf8.h"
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

int OneChar(char32_t) { return 1; }

// The units, as weigh counts them for each code point, that bytes up to end
// read as.
template <class Weigh>
int CountBefore(std::string_view bytes, int end, TTextEncoding encoding, Weigh&& weigh) {
    int count = 0;
    ForEachSequence(bytes, end, encoding, [&](int, char32_t code) {
        count += weigh(code);
        return true;
    });
    return count;
}

// The byte where the units-th unit, as weigh counts them, begins.
template <class Weigh>
int ByteOfCount(std::string_view bytes, int units, TTextEncoding encoding, Weigh&& weigh) {
    int found = static_cast<int>(bytes.size());
    int seen = 0;
    ForEachSequence(bytes, found, encoding, [&](int at, char32_t code) {
        seen += weigh(code);
        if (seen <= units) return true;
        found = at;
        return false;
    });
    return found;
}

bool IsContinuationAt(std::string_view bytes, int at) {
    return Utf8::IsContinuation(static_cast<unsigned char>(bytes[at]));
}

// The longest run of continuation bytes that can follow one another inside
// a sequence, and so the reach of a change past its own bytes.
constexpr int Reach = 3;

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
    return CountBefore(bytes, end, encoding, UnitsOf);
}

int ByteOfUnit(std::string_view bytes, int units, TTextEncoding encoding) {
    return ByteOfCount(bytes, units, encoding, UnitsOf);
}

int CharsBefore(std::string_view bytes, int end, TTextEncoding encoding) {
    if (encoding != TTextEncoding::Utf8) return std::clamp(end, 0, static_cast<int>(bytes.size()));
    return CountBefore(bytes, end, encoding, OneChar);
}

int ByteOfChar(std::string_view bytes, int chars, TTextEncoding encoding) {
    if (encoding != TTextEncoding::Utf8)
        return std::clamp(chars, 0, static_cast<int>(bytes.size()));
    return ByteOfCount(bytes, chars, encoding, OneChar);
}

// A byte that is no continuation begins a character whatever came before it.
// Failing one within reach, start does: every sequence that could hold it
// would begin on a continuation byte.
int SteadyBefore(std::string_view bytes, int start, TTextEncoding encoding) {
    start = std::clamp(start, 0, static_cast<int>(bytes.size()));
    if (encoding != TTextEncoding::Utf8) return start;
    for (int at = start - 1; at >= std::max(0, start - Reach); --at)
        if (!IsContinuationAt(bytes, at)) return at;
    return start;
}

// A byte that is no continuation begins a character whatever came before it;
// so does the byte past a run of continuations as long as any sequence's.
int SteadyAfter(std::string_view bytes, int end, TTextEncoding encoding) {
    const int size = static_cast<int>(bytes.size());
    end = std::clamp(end, 0, size);
    if (encoding != TTextEncoding::Utf8) return end;
    const int limit = std::min(size, end + Reach);
    for (int at = end; at < limit; ++at)
        if (!IsContinuationAt(bytes, at)) return at;
    return limit;
}
