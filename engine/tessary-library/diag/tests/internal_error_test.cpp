// internal_error_test.cpp - a broken internal expectation becomes an error to report.
#include "tessary/diag/internal_error.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tessary::diag {
namespace {

TEST(InternalErrorTest, NamesTheCheckAndAsksForAReport)
{
    // This names the line of the call below, so the two statements must stay next to each other.
    // The error reports where internal_error was called, not a place inside the library.
    const int line = __LINE__ + 1;
    HintedString error = internal_error("page 3 has no number");
    std::string message = error.message().str();
    EXPECT_TRUE(message.starts_with("internal error: page 3 has no number (occurred at ")) << message;
    // The colon after the number stops a line such as 29 from matching 292.
    EXPECT_NE(message.find("internal_error_test.cpp:" + std::to_string(line) + ":"), std::string::npos) << message;
    EXPECT_TRUE(message.ends_with(")")) << message;
    ASSERT_EQ(error.hints().size(), 1u);
    EXPECT_EQ(error.hints()[0], "please report this as a bug");

    EXPECT_TRUE(internal_ensure(true, "holds").has_value());
    // A failed check yields the same form of message, while a passing one above yields a success
    // with no error.
    auto failed = internal_ensure(false, "tag tree is unbalanced");
    ASSERT_FALSE(failed.has_value());
    EXPECT_TRUE(failed.error().message().view().starts_with("internal error: tag tree is unbalanced (occurred at "));
}

} // namespace
} // namespace tessary::diag
