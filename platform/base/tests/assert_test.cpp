// FOLVANE_ASSERT in the builds that run the tests: a broken invariant throws a fault that
// names the reason, the condition and the place; one that holds does nothing, and its
// condition is evaluated once.
#include "platform/base/assert.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Assert, ABrokenInvariantThrowsNamingItsReasonConditionAndPlace)
{
    const int pages = 2;
    std::string what;
    try {
        FOLVANE_ASSERT(pages == 3, "a run has three pages");
    } catch (const platform::base::AssertionFailure& failure) {
        what = failure.what();
    }
    EXPECT_EQ(what.rfind("internal error: a run has three pages (pages == 3, at platform/base/tests/assert_test.cpp:", 0), 0u)
        << what;
}

TEST(Assert, AnInvariantThatHoldsIsCheckedOnce)
{
    int checks = 0;
    FOLVANE_ASSERT(++checks == 1, "counted once");
    EXPECT_EQ(checks, 1);
}

} // namespace
