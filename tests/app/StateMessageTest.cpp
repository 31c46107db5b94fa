#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StateMessage.h"

// The crash harness compares restored documents with the states a child
// told: a state that does not travel whole would fail it for nothing, or
// pass a restore that is wrong.

namespace {

std::string EveryByte() {
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte)
        if (byte != '\n' && byte != '\r') bytes += static_cast<char>(byte);
    return bytes;
}

TEST(StateMessage, EveryStateTravelsWholeAndAMessageCutShortIsDropped) {
    const std::vector<TDocumentState> states = {
        {{}, true, {0, 0}},
        {{""}, false, {0, 0}},
        {{"<p>\xD0\xBF", "", " x "}, false, {2, 1}},
        {{EveryByte()}, false, {0, 254}},
    };
    std::string told;
    for (const TDocumentState& state : states) told += StateMessage(state) + "\nerror other\n";
    EXPECT_EQ(ToldStates(told), states);
    const std::string cut = told + StateMessage({{"abc"}, false, {0, 3}}).substr(0, 12);
    EXPECT_EQ(ToldStates(cut), states);
}

}  // namespace
