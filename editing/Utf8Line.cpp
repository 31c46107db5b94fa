#include "Utf8Line.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstring>

#include "CharWidth.h"
#include "Utf8.h"

namespace {

bool IsPlainCell(unsigned char byte) { return byte < 0x80 && byte != '\t'; }

// How many bytes from begin on, short of end, are ASCII other than a tab: one
// byte and one cell each, so a walk may pass them by counting.
// Sixteen bytes are tested at once: a byte from 0x80 has its top bit set, and
// so has the mask of a tab compared equal, so one movemask marks every byte
// that needs the character rule.
int PlainCells(const char* begin, const char* end) {
    const char* at = begin;
#if defined(__SSE2__)
    const __m128i tabs = _mm_set1_epi8('\t');
    for (; end - at >= 16; at += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const auto stops = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(block, _mm_cmpeq_epi8(block, tabs))));
        if (stops != 0) return static_cast<int>(at - begin) + std::countr_zero(stops);
    }
#endif
    while (at < end && IsPlainCell(static_cast<unsigned char>(*at))) ++at;
    return static_cast<int>(at - begin);
}

}  // namespace

int TUtf8Line::SequenceLength(int byte) const {
    if (byte < 0 || byte >= Size() || SingleByte()) return 1;
    return std::max(1, Utf8::WellFormedLength(fBytes, byte));
}

bool TUtf8Line::IsValidChar(int byte) const {
    if (byte < 0 || byte >= Size()) return false;
    if (SingleByte())
        return DecodeByte(fEncoding, static_cast<unsigned char>(fBytes[byte])).has_value();
    return SequenceLength(byte) > 1 || static_cast<unsigned char>(fBytes[byte]) < 0x80;
}

char32_t TUtf8Line::CodePoint(int byte) const {
    const int length = SequenceLength(byte);
    const auto lead = static_cast<unsigned char>(fBytes[byte]);
    if (SingleByte()) return DecodeByte(fEncoding, lead).value_or(lead);
    return Utf8::CodePointOf(fBytes, byte, length);
}

bool TUtf8Line::TakesMarks(int byte) const {
    if (!IsValidChar(byte)) return false;
    const char32_t code = CodePoint(byte);
    return code >= 0x20 && code != 0x7F;
}

bool TUtf8Line::IsZeroWidthAt(int byte) const {
    // No zero-width code point is ASCII, so plain text is passed on one test.
    // In a single-byte document nothing joins a character.
    if (SingleByte() || byte < 0 || byte >= Size() ||
        static_cast<unsigned char>(fBytes[byte]) < 0x80)
        return false;
    return IsValidChar(byte) && IsZeroWidth(CodePoint(byte));
}

int TUtf8Line::CharLength(int byte) const {
    int length = SequenceLength(byte);
    if (!TakesMarks(byte)) return length;
    while (IsZeroWidthAt(byte + length)) length += SequenceLength(byte + length);
    return length;
}

int TUtf8Line::NextChar(int byte) const {
    if (byte >= Size()) return byte + 1;
    const int start = CharStart(byte);
    return start + CharLength(start);
}

int TUtf8Line::PrevChar(int byte) const {
    if (byte <= 0) return 0;
    if (byte > Size()) return byte - 1;
    return CharStart(byte - 1);
}

int TUtf8Line::SequenceStart(int byte) const {
    if (SingleByte()) return byte;
    // A sequence is at most four bytes long, so its lead lies at most three
    // bytes back; a continuation byte no valid sequence covers stands alone.
    for (int lead = byte; lead >= 0 && lead > byte - 4; --lead) {
        if (!Utf8::IsContinuation(static_cast<unsigned char>(fBytes[lead])))
            return lead + SequenceLength(lead) > byte ? lead : byte;
    }
    return byte;
}

int TUtf8Line::CharStart(int byte) const {
    if (byte >= Size()) return byte;
    int start = SequenceStart(byte);
    // Back over every zero-width code point to the one that takes them; one
    // with nothing to take it begins the character itself.
    while (start > 0 && IsZeroWidthAt(start)) {
        const int before = SequenceStart(start - 1);
        if (!TakesMarks(before)) break;
        start = before;
    }
    return start;
}

int TUtf8Line::ColumnAfter(int byte, int column) const {
    if (byte >= Size()) return column + 1;
    if (fBytes[byte] == '\t' && fTabWidth >= 2) return (column / fTabWidth + 1) * fTabWidth;
    const bool wide = !SingleByte() && static_cast<unsigned char>(fBytes[byte]) >= 0x80 &&
                      IsValidChar(byte) && IsWide(CodePoint(byte));
    return column + (wide ? 2 : 1);
}

int TUtf8Line::PlainChars(int from, int end) const {
    if (SingleByte()) {
        const void* tab = std::memchr(fBytes.data() + from, '\t', end - from);
        return tab ? static_cast<int>(static_cast<const char*>(tab) - fBytes.data()) - from
                   : end - from;
    }
    int plain = PlainCells(fBytes.data() + from, fBytes.data() + end);
    // Zero-width code points after the last plain byte would join it, so
    // that byte is left to the character rule whenever a byte from 0x80
    // follows, even one past end.
    if (plain > 0 && from + plain < Size() &&
        static_cast<unsigned char>(fBytes[from + plain]) >= 0x80)
        --plain;
    return plain;
}

TCharPlace TUtf8Line::NextPlace(TCharPlace place) const {
    return {place.Byte + CharLength(place.Byte), ColumnAfter(place.Byte, place.Column)};
}

TCharPlace TUtf8Line::PlaceOfByte(int byte, TCharPlace from) const {
    const int end = std::min(byte, Size());
    while (from.Byte < end) {
        const int plain = PlainChars(from.Byte, end);
        from.Byte += plain;
        from.Column += plain;
        // A character that begins before byte and reaches past it is passed
        // whole, so the place is always a character's start.
        if (from.Byte < end) from = NextPlace(from);
    }
    return from;
}

TCharPlace TUtf8Line::PlaceOfColumn(int column, TCharPlace from) const {
    while (from.Byte < Size()) {
        const int cellsLeft = column - from.Column;
        if (cellsLeft < 0) return from;
        // Plain cells go one to one, so if the cell covering column is plain
        // it is cellsLeft bytes on: no byte beyond it needs testing.
        const int end = Size() - from.Byte > cellsLeft ? from.Byte + cellsLeft + 1 : Size();
        const int plain = PlainChars(from.Byte, end);
        if (plain > cellsLeft) return {from.Byte + cellsLeft, column};
        from.Byte += plain;
        from.Column += plain;
        if (from.Byte == Size()) break;
        const TCharPlace next = NextPlace(from);
        if (next.Column > column) return from;
        from = next;
    }
    return from;
}

int TUtf8Line::ColumnOf(int byte, TCharPlace from) const {
    return PlaceOfByte(byte, from).Column + std::max(0, byte - Size());
}

int TUtf8Line::ByteCovering(TCharPlace place, int column) const {
    if (place.Byte < Size()) return place.Byte;
    return Size() + std::max(0, column - place.Column);
}

int TUtf8Line::ByteAt(int column, TCharPlace from) const {
    return ByteCovering(PlaceOfColumn(column, from), column);
}

int TUtf8Line::CharFrom(int column) const {
    const TCharPlace place = PlaceOfColumn(column);
    if (place.Byte < Size() && place.Column < column) return NextChar(place.Byte);
    return ByteCovering(place, column);
}
