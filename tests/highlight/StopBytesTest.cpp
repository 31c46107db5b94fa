#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "StopBytes.h"

namespace {

constexpr TStopBytes CommaOrEnd{0, NoStopCode, ","};

constexpr std::size_t Page = 4096;
constexpr int LineLength = 64;

struct TStopCase {
    const char* name;
    std::vector<int> commas;  // offsets into the line
};

void PrintTo(const TStopCase& c, std::ostream* os) { *os << c.name; }

std::string Describe(const TStopCase& c, std::size_t start) {
    return std::string(c.name) + ", line starting " + std::to_string(start) +
           " bytes into the buffer";
}

// Lines of "x" with commas at a few offsets, placed at every alignment on both
// sides of a page edge. The bytes before the line and after its NUL are commas
// too, so a scan that let any of them count is caught.
class StopBytesTest : public ::testing::TestWithParam<TStopCase> {
  protected:
    void SetUp() override { pages.reset(static_cast<char*>(std::aligned_alloc(Page, 3 * Page))); }

    const char* PlaceLine(std::size_t start) {
        std::fill_n(pages.get(), 3 * Page, ',');
        char* line = pages.get() + start;
        std::fill_n(line, LineLength, 'x');
        for (int offset : GetParam().commas) line[offset] = ',';
        line[LineLength] = '\0';
        return line;
    }

    std::unique_ptr<char[], decltype(&std::free)> pages{nullptr, &std::free};
};

TEST_P(StopBytesTest, FirstStopIsTheFirstCommaOrTheEnd) {
    const std::vector<int>& commas = GetParam().commas;
    const int expected = commas.empty() ? LineLength : commas.front();
    for (std::size_t start = Page - 48; start <= Page + 16; ++start) {
        SCOPED_TRACE(Describe(GetParam(), start));
        const char* line = PlaceLine(start);
        EXPECT_EQ(FirstStop<CommaOrEnd>(line) - line, expected);
    }
}

TEST_P(StopBytesTest, EveryStopIsOfferedOnceInLineOrder) {
    std::vector<int> expected = GetParam().commas;
    expected.push_back(LineLength);
    for (std::size_t start = Page - 48; start <= Page + 16; ++start) {
        SCOPED_TRACE(Describe(GetParam(), start));
        const char* line = PlaceLine(start);
        std::vector<int> offered;
        const auto endsOnlyAtNul = [&](const char* stop) {
            offered.push_back(static_cast<int>(stop - line));
            return *stop == '\0';
        };
        EXPECT_EQ(FirstStop<CommaOrEnd>(line, endsOnlyAtNul) - line, LineLength);
        EXPECT_EQ(offered, expected);
    }
}

// Stops around 16 and 32 bytes in, where a scan moves from one read to the
// next, and none at all.
INSTANTIATE_TEST_SUITE_P(Commas, StopBytesTest,
                         ::testing::Values(TStopCase{"none", {}}, TStopCase{"first byte", {0}},
                                           TStopCase{"second byte", {1}},
                                           TStopCase{"byte 15", {15}}, TStopCase{"byte 16", {16}},
                                           TStopCase{"byte 17", {17}},
                                           TStopCase{"bytes 31 and 32", {31, 32}},
                                           TStopCase{"bytes 14 to 16 and 40", {14, 15, 16, 40}},
                                           TStopCase{"last byte", {LineLength - 1}}));

}  // namespace
