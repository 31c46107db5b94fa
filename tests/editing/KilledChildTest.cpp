#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "KilledChild.h"

// A quiet spell is checked only when the kill came in it: a parse that never
// finds one would leave the harnesses' strongest check silently unused, and
// one that finds it too often would fail them for nothing.

namespace {

struct QuietCase {
    const char* name;
    std::string told;
    std::optional<int> step;
    std::string record;
};

const QuietCase QuietCases[] = {
    {"nothing told", "", std::nullopt, ""},
    {"killed in the spell", "state 1\nquiet 4 0123456789abcdef.record\n", 4,
     "0123456789abcdef.record"},
    {"the only message", "quiet 0 r.record\n", 0, "r.record"},
    {"a document without a record", "quiet 7 \n", 7, ""},
    {"a message after the spell", "quiet 4 r.record\nediting\n", std::nullopt, ""},
    {"a message the kill cut short", "quiet 4 r.record\nstate 0 1", std::nullopt, ""},
    {"a quiet message cut short", "editing\nquiet 4 r.rec", std::nullopt, ""},
};

TEST(KilledChild, FindsTheQuietSpellOnlyWhenItsMessageWasTheLastWhole) {
    for (const QuietCase& c : QuietCases) {
        SCOPED_TRACE(c.name);
        const std::optional<TQuiet> quiet = KilledInQuiet(c.told);
        ASSERT_EQ(quiet.has_value(), c.step.has_value());
        if (!quiet) continue;
        EXPECT_EQ(quiet->Step, *c.step);
        EXPECT_EQ(quiet->Record, c.record);
        EXPECT_EQ(KilledInQuiet(QuietMessage(*quiet) + "\n")->Record, c.record)
            << "what a child tells reads back";
    }
}

}  // namespace
