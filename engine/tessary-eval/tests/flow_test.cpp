// Loops, break, continue and return, and the syntax scans that guard while loops.
#include "eval_internal.hpp"

#include "tessary/syntax/parser.hpp"

#include <gtest/gtest.h>

namespace {

using namespace tessary;

TEST(LoopExitScan, FindsBreakAndReturnKeywordsAnywhere)
{
    struct Case {
        const char* body;
        bool exits;
    } cases[] = {
        {"", false},
        {"break", true},
        {"return", true},
        {"continue", false},
        {"if x { break }", true},            // only one branch leaves
        {"for y in z { break }", true},      // a nested loop's break counts
        {"let f() = { return 1 }", true},    // a closure's return counts too
        {"x += 1; continue", false},
        {"let break = 1", false},            // the keyword sits inside an error node
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval::may_leave_loop(syntax::parse_code(c.body)), c.exits) << c.body;
}

TEST(LoopExitScan, ConstantConditionsAreThoseWithoutVariables)
{
    struct Case {
        const char* condition;
        bool constant;
    } cases[] = {
        {"true", true},
        {"1 < 2", true},
        {"\"a\" == \"a\"", true},
        {"x < 3", false},
        {"calc.abs(1) > 0", false},          // the callee reads the variable `calc`
        {"(1, 2).len() > 0", true},          // the field name is no variable
        {"(1, 2).at(i) > 0", false},         // an argument is
        {"f(1)", false},
        {"d.x", false},
        {"$alpha$ == $alpha$", false},       // a math identifier may change as well
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval::condition_is_constant(syntax::parse_code(c.condition)), c.constant) << c.condition;
}

TEST(LoopControl, EscapedSignalsNameWhatTheyCannotLeave)
{
    auto span = *syntax::Span::from_number(*syntax::FileId::from_raw(1), 7);
    struct Case {
        eval::FlowSignal::Kind kind;
        const char* message;
    } cases[] = {
        {eval::FlowSignal::Kind::Break, "cannot break outside of loop"},
        {eval::FlowSignal::Kind::Continue, "cannot continue outside of loop"},
        {eval::FlowSignal::Kind::Return, "cannot return outside of function"},
    };
    for (const auto& c : cases) {
        auto error = eval::loop_control_error(eval::FlowSignal{c.kind, span, std::nullopt, false});
        EXPECT_EQ(error.message, c.message);
        EXPECT_EQ(error.span, span);
        EXPECT_TRUE(error.hints.empty());
    }
}

} // namespace
