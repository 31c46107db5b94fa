/*
 * Maps between byte offsets, characters and columns of one UTF-8 line. CharLength checks each
 * sequence and the walks step by it, so a byte outside any valid sequence counts as a character
 * one column wide. Columns are found by walking from the line's start, with ColumnAfter widening
 * tabs; past the end, each byte offset stands for one more column.
 */
#include "Utf8Line.h"

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length a lead byte announces, 0 for a byte that cannot lead.
int AnnouncedLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The second byte's narrower range rules out overlong forms, surrogates and
// code points above U+10FFFF.
bool SecondByteAllowed(unsigned char lead, unsigned char second) {
    switch (lead) {
        case 0xE0:
            return second >= 0xA0 && second <= 0xBF;
        case 0xED:
            return second >= 0x80 && second <= 0x9F;
        case 0xF0:
            return second >= 0x90 && second <= 0xBF;
        case 0xF4:
            return second >= 0x80 && second <= 0x8F;
        default:
            return IsContinuation(second);
    }
}

}  // namespace

int TUtf8Line::CharLength(int byte) const {
    if (byte < 0 || byte >= Size()) return 1;
    const auto lead = static_cast<unsigned char>(fBytes[byte]);
    const int length = AnnouncedLength(lead);
    // This must precede the reads below: a sequence cut off by the line's end counts as single
    // bytes.
    if (length <= 1 || byte + length > Size()) return 1;
    if (!SecondByteAllowed(lead, static_cast<unsigned char>(fBytes[byte + 1]))) return 1;
    for (int i = 2; i < length; ++i)
        if (!IsContinuation(static_cast<unsigned char>(fBytes[byte + i]))) return 1;
    return length;
}

bool TUtf8Line::IsValidChar(int byte) const {
    if (byte < 0 || byte >= Size()) return false;
    // CharLength gives 1 for ASCII and malformed bytes alike; the byte's value tells them apart.
    return CharLength(byte) > 1 || static_cast<unsigned char>(fBytes[byte]) < 0x80;
}

char32_t TUtf8Line::CodePoint(int byte) const {
    const int length = CharLength(byte);
    const auto lead = static_cast<unsigned char>(fBytes[byte]);
    if (length == 1) return lead;
    static constexpr unsigned char LeadMask[] = {0, 0, 0x1F, 0x0F, 0x07};
    // For E2 82 AC the lead leaves 0x2, the second byte makes it 0x82 and the third 0x20AC.
    char32_t code = lead & LeadMask[length];
    for (int i = 1; i < length; ++i)
        code = (code << 6) | (static_cast<unsigned char>(fBytes[byte + i]) & 0x3F);
    return code;
}

int TUtf8Line::NextChar(int byte) const {
    if (byte >= Size()) return byte + 1;
    return byte + CharLength(CharStart(byte));
}

int TUtf8Line::PrevChar(int byte) const {
    if (byte <= 0) return 0;
    if (byte > Size()) return byte - 1;
    return CharStart(byte - 1);
}

int TUtf8Line::CharStart(int byte) const {
    if (byte >= Size()) return byte;
    // A sequence is at most four bytes long, so its lead lies at most three
    // bytes back; a continuation byte no valid sequence covers stands alone.
    for (int lead = byte; lead >= 0 && lead > byte - 4; --lead) {
        // The nearest non-continuation byte decides: in 41 80 the 41 spans one byte, so the 80 is
        // its own start.
        if (!IsContinuation(static_cast<unsigned char>(fBytes[lead])))
            return lead + CharLength(lead) > byte ? lead : byte;
    }
    return byte;
}

int TUtf8Line::ColumnAfter(int byte, int column) const {
    // With width 4, a tab at column 5 ends at 8, and one at column 8 ends at 12.
    if (byte < Size() && fBytes[byte] == '\t' && fTabWidth >= 2)
        return (column / fTabWidth + 1) * fTabWidth;
    return column + 1;
}

int TUtf8Line::ColumnOf(int byte) const {
    int column = 0;
    int at = 0;
    while (at < byte && at < Size()) {
        column = ColumnAfter(at, column);
        at += CharLength(at);
    }
    return column + (byte > Size() ? byte - Size() : 0);
}

int TUtf8Line::ByteAt(int column) const {
    int at = 0;
    int start = 0;
    while (at < Size()) {
        const int after = ColumnAfter(at, start);
        if (after > column) return at;
        start = after;
        at += CharLength(at);
    }
    // Here start is the line's full width: with 3 bytes in 3 columns, column 5 gives byte 5.
    return Size() + (column > start ? column - start : 0);
}

int TUtf8Line::CharFrom(int column) const {
    const int byte = ByteAt(column);
    // A column inside a tab yields the tab's byte, which starts earlier: after a leading tab of
    // width 4, column 2 gives byte 1.
    return ColumnOf(byte) < column ? NextChar(byte) : byte;
}
