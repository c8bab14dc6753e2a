// Conversions of span-less errors into located diagnostics.
#include "tessary/diag/error_at.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tessary::diag;

// Turns the hints into plain strings, in order, so that a whole list can be compared with one
// vector.
std::vector<std::string> hints_of(const SourceDiagnostic& d)
{
    std::vector<std::string> out;
    for (const auto& h : d.hints)
        out.push_back(h.str());
    return out;
}

const Span at = *Span::from_number(*tessary::syntax::FileId::from_raw(3), 42);

// The root hints depend on the message text alone. The match needs the parentheses and is
// case-sensitive: "Access denied" and "(ACCESS DENIED)" both stay without hints, while "(access
// denied)" at the end of a longer message gets two. The message itself is kept as given in all
// three cases.
TEST(ErrorAt, AddsProjectRootHintsOnlyForRefusedReads)
{
    struct Case {
        const char* message;
        std::vector<std::string> hints;
    } cases[] = {
        {"failed to load file (access denied)",
         {"cannot read file outside of project root", "you can adjust the project root with the --root argument"}},
        {"Access denied", {}},  // no parentheses: an ordinary message
        {"(ACCESS DENIED)", {}},
    };
    for (const auto& c : cases) {
        Diagnostics list = error_at(at, c.message);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].severity, Severity::Error);
        EXPECT_EQ(list[0].span, at);
        EXPECT_EQ(list[0].message, c.message);
        EXPECT_TRUE(list[0].trace.empty());
        EXPECT_EQ(hints_of(list[0]), c.hints) << c.message;
    }
}

TEST(ErrorAt, HintedStringKeepsItsHintsInOrderAndSkipsTheAccessTest)
{
    // This is the very text that earns two root hints through error_at. Here the caller decides on
    // the hints, so none are added.
    Diagnostics bare = hinted_error_at(at, HintedString("failed to load file (access denied)"));
    EXPECT_TRUE(bare[0].hints.empty());

    Diagnostics hinted = hinted_error_at(at, HintedString("message", {"first", "second"}));
    EXPECT_EQ(hinted[0].message, "message");
    EXPECT_EQ(hints_of(hinted[0]), (std::vector<std::string>{"first", "second"}));
}

TEST(ErrorAt, ResultAtPassesSuccessThroughAndLocatesFailure)
{
    // A success keeps its value and ignores the span. A failure becomes a list whose first
    // diagnostic carries the old text and the given span.
    StrResult<int> ok = 7;
    auto passed = result_at(std::move(ok), at);
    ASSERT_TRUE(passed.has_value());
    EXPECT_EQ(*passed, 7);

    StrResult<int> bad = std::unexpected(tessary::utils::SharedText("number too large"));
    auto located = result_at(std::move(bad), at);
    ASSERT_FALSE(located.has_value());
    EXPECT_EQ(located.error()[0].message, "number too large");
    EXPECT_EQ(located.error()[0].span, at);

    // The hinted form also works with no value type, and its hints move onto the located
    // diagnostic.
    HintedResult<void> hinted = std::unexpected(HintedString("m", {"h"}));
    auto hinted_located = result_at(std::move(hinted), at);
    ASSERT_FALSE(hinted_located.has_value());
    EXPECT_EQ(hints_of(hinted_located.error()[0]), std::vector<std::string>{"h"});
}

// TESSARY_TRY yields the value, or returns the failure from this function at once. An input of 21
// gives 42, and a failed input never reaches the multiplication.
SourceResult<int> doubled(SourceResult<int> input)
{
    int value = TESSARY_TRY(std::move(input));
    return value * 2;
}

TEST(ErrorAt, TryReturnsTheFirstFailureUnchanged)
{
    EXPECT_EQ(*doubled(21), 42);
    auto failed = doubled(std::unexpected(error_at(at, "boom")));
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error()[0].message, "boom");
}

TEST(ErrorAt, AppendingKeepsOrder)
{
    Diagnostics target = error_at(at, "a");
    // The source holds "b" and "c", and shared is a second owner of the same list. After the
    // append the target reads a, b, c, while shared must still have both entries intact. Moving
    // the elements out of the common buffer would leave shared with emptied texts.
    Diagnostics source = error_at(at, "b");
    source.append(error_at(at, "c"));
    Diagnostics shared = source;  // a shared source is copied, not moved out
    diagnostics_append(target, std::move(source));
    ASSERT_EQ(target.size(), 3u);
    EXPECT_EQ(target[1].message, "b");
    EXPECT_EQ(target[2].message, "c");
    EXPECT_EQ(shared.size(), 2u);
    EXPECT_EQ(shared[0].message, "b");
}

} // namespace
