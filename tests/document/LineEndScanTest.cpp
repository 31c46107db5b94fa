#include <gtest/gtest.h>

#include <random>
#include <string>

#include "LineEndScan.h"

namespace {

TLineEndScan ScanByteByByte(const char* from, const char* to) {
    bool ascii = true;
    for (; from < to && *from != '\n' && *from != '\r'; ++from)
        ascii = ascii && static_cast<unsigned char>(*from) < 0x80;
    return {from, ascii};
}

// Line ends and bytes from 0x80 up are rare, so scans run long and cross
// blocks, and a range starts and ends anywhere in a block.
TEST(LineEndScan, AgreesWithAByteByByteLook) {
    std::mt19937 random(2026);
    // Besides CR and LF, bytes that share their low four bits.
    const char rare[] = {'\n',   '\r',   '\x80', '\xC3', '\xFF',
                         '\x7F', '\x8A', '\x8D', '\x1A', '\x3D'};
    for (int round = 0; round < 20000; ++round) {
        std::string bytes(random() % 400, 'a');
        for (std::size_t i = 0, n = random() % 4; i < n && !bytes.empty(); ++i)
            bytes[random() % bytes.size()] = rare[random() % std::size(rare)];
        const std::size_t from = bytes.empty() ? 0 : random() % bytes.size();
        const char* begin = bytes.data() + from;
        const char* end = bytes.data() + bytes.size();
        const TLineEndScan expected = ScanByteByByte(begin, end);
        const TLineEndScan scanned = ScanToLineEnd(begin, end);
        ASSERT_EQ(scanned.End - bytes.data(), expected.End - bytes.data()) << bytes;
        ASSERT_EQ(scanned.Ascii, expected.Ascii) << bytes << " from " << from;
    }
}

}  // namespace
