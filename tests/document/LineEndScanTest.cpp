#include <gtest/gtest.h>

#include <random>
#include <string>

#include "LineEndScan.h"

namespace {

const char* FindByteByByte(const char* from, const char* to) {
    while (from < to && *from != '\n' && *from != '\r') ++from;
    return from;
}

// Line ends are rare, so scans run long and cross blocks, and a range starts
// and ends anywhere in a block.
TEST(LineEndScan, AgreesWithAByteByByteLook) {
    std::mt19937 random(2026);
    // Besides CR and LF, bytes that share their low four bits or have the
    // top one set.
    const char rare[] = {'\n',   '\r',   '\x80', '\xC3', '\xFF',
                         '\x7F', '\x8A', '\x8D', '\x1A', '\x3D'};
    for (int round = 0; round < 20000; ++round) {
        std::string bytes(random() % 400, 'a');
        for (std::size_t i = 0, n = random() % 4; i < n && !bytes.empty(); ++i)
            bytes[random() % bytes.size()] = rare[random() % std::size(rare)];
        const std::size_t from = bytes.empty() ? 0 : random() % bytes.size();
        const char* begin = bytes.data() + from;
        const char* end = bytes.data() + bytes.size();
        ASSERT_EQ(FindLineEnd(begin, end) - bytes.data(), FindByteByByte(begin, end) - bytes.data())
            << bytes << " from " << from;
    }
}

}  // namespace
