/*
 * Checks that the callable given to a scope guard runs once when its block is left, by normal flow
 * or by an exception, and which exception reaches the caller when the callable itself throws.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "ScopeGuard.h"

namespace {

TEST(ScopeGuard, EndsTheScopeOnReturnAndOnThrow) {
    int ended = 0;
    {
        const TScopeGuard end([&] { ++ended; });
        EXPECT_EQ(ended, 0);
    }
    EXPECT_EQ(ended, 1);
    EXPECT_THROW(
        {
            const TScopeGuard end([&] { ++ended; });
            throw std::runtime_error("body");
        },
        std::runtime_error);
    EXPECT_EQ(ended, 2);
}

// The message of what body threw; empty when it threw nothing.
template <class Body>
std::string FailureOf(Body&& body) {
    try {
        body();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(ScopeGuard, AnEndingThatFailsIsToldUnlessAnotherFailureLeftTheScope) {
    EXPECT_EQ(FailureOf([] { const TScopeGuard end([] { throw std::runtime_error("ending"); }); }),
              "ending");
    EXPECT_EQ(FailureOf([] {
                  // A second exception leaving a destructor while "body" unwinds would end the
                  // program through std::terminate, so "ending" has to be swallowed.
                  const TScopeGuard end([] { throw std::runtime_error("ending"); });
                  throw std::runtime_error("body");
              }),
              "body");
}

}  // namespace
