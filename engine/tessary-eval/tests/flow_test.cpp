// Loops, break, continue and return, and the syntax scans that guard while loops.
#include "eval_internal.hpp"

#include "code_outcome.hpp"

#include "tessary/syntax/parser.hpp"

#include <gtest/gtest.h>

namespace {

using namespace tessary;

// may_leave_loop reads the parsed tree without running it, so it errs towards true: the nested
// loop's break and the closure's return would not leave the outer loop, yet both rows expect true.
// A true answer therefore means only that the body might leave.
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

// Constancy alone does not refuse a loop. `while 1 < 2 { continue }` fails because its condition
// is constant and its body has no exit, `while true { break }` runs because the scan finds the
// break, and `while false` simply gives none.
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
    // Nothing resolves this span to text; it only has to come back unchanged in the error.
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

using eval::testing::expect_outcomes;

// On success the second column is the repr of `x`, otherwise the error text. A false condition
// without an else gives none, and an integer is not taken as a boolean.
TEST(Conditionals, TakeOneBranchOnABoolean)
{
    expect_outcomes({
        {"#let x = if 1 < 2 { \"yes\" } else { \"no\" }", "\"yes\""},
        {"#let x = if false { 1 }", "none"},
        {"#let x = if false { 1 } else if true { 2 } else { 3 }", "2"},
        {"#let x = if 1 { }", "1:13: expected boolean, found integer\n"},
    });
}

// The refusals point to different places: the constant check at the condition (1:8), the run limit
// at the loop itself (2:2). With `x < 10000` the condition turns false after exactly 10 000 runs,
// while `x < 10001` would need one more.
TEST(WhileLoops, RefuseLoopsThatCannotEnd)
{
    expect_outcomes({
        {"#let x = while false { nope }", "none"},
        {"#let x = while true { break }", "none"},
        {"#while true { }", "1:8: condition is always true\n"},
        {"#while 1 < 2 { continue }", "1:8: condition is always true\n"},
        {"#let x = 0\n#while x < 3 { x += 1 }", "3"},
        {"#let x = 0\n#while x { }", "2:8: expected boolean, found integer\n"},
        // the body runs 10 000 times at most
        {"#let x = 0\n#while x < 10000 { x += 1 }", "10000"},
        {"#let x = 0\n#while x < 10001 { x += 1 }", "2:2: loop seems to be infinite\n"},
    });
}

// In the `continue` row, rounds 1, 3 and 4 each add "<>" and round 2 adds only "<", which gives
// "<><<><>". The integer row fails at the body (column 35) once the second round's 1 has to join
// the first.
TEST(WhileLoops, JoinBodiesAndConsumeBreakAndContinue)
{
    expect_outcomes({
        {"#let x = { let i = 0; while i < 3 { i += 1; \"ab\" } }", "\"ababab\""},
        // what a body joined before `continue` still counts
        {"#let x = { let i = 0; while i < 4 { i += 1; \"<\"; if i == 2 { continue }; \">\" } }",
         "\"<><<><>\""},
        {"#let x = { let i = 0; while i < 9 { i += 1; if i > 2 { break }; \"a\" } }", "\"aa\""},
        {"#let x = { let i = 0; while i < 2 { i += 1; 1 } }", "1:35: cannot join integer with integer\n"},
    });
}

// A pattern of two names fails at the pattern (column 14), but `(c)` over a string fails at the
// iterable (column 21) with another message. In the row with both exits, 1 and 3 add one-element
// arrays, 2 adds nothing and 4 ends the loop, so the join is (1, 3).
TEST(ForLoops, WalkEachKindOfIterable)
{
    expect_outcomes({
        {"#let x = for v in (1, 2, 3) { (v * 2,) }", "(2, 4, 6)"},
        {"#let x = for (k, v) in (a: 1, b: 2) { (k, v) }", "(\"a\", 1, \"b\", 2)"},
        // one grapheme: the letter with its combining accent
        {"#let x = for c in \"e\u0301x\" { (c,) }", "(\"e\\u{301}\", \"x\")"},
        {"#let x = for _ in \"ab\" { \"-\" }", "\"--\""},
        {"#let x = for (a, b) in \"ab\" { }", "1:14: cannot destructure values of string\n"},
        {"#let x = for v in 5 { }", "1:19: cannot loop over integer\n"},
        {"#let x = for (c) in \"ab\" { }", "1:21: cannot loop over string\n"},
        {"#let x = for v in () { v }", "none"},
        {"#let x = for v in (1, 2, 3, 4) { if v == 2 { continue }; if v == 4 { break }; (v,) }", "(1, 3)"},
        // the loop's variables end with the loop
        {"#let x = 0\n#for x in (1, 2) { }", "0"},
    });
}

// The helper supplies `data`. The sum checks order as well as values: 65 then 66 gives 65 * 1000 +
// 66 = 65066, whereas the reverse would give 66065.
TEST(ForLoops, WalkBytesOneIntegerAtATime)
{
    eval::testing::expect_rule_outcomes({
        {"#{ let s = 0; for b in data { s = s * 1000 + b }; if s == 65066 [65, 66] }", "[65, 66]"},
        {"#for (a, b) in data { }", "1:6: cannot destructure values of bytes\n"},
    });
}

// A value after `return` changes nothing: both forms are reported at the keyword, column 2. Inside
// a loop the break is consumed even from within a let, so evaluation goes on to the next
// statement.
TEST(FlowSignals, EscapingTheTopLevelIsAnError)
{
    expect_outcomes({
        {"#return", "1:2: cannot return outside of function\n"},
        {"#return 5", "1:2: cannot return outside of function\n"},
        {"#for i in (1,) { let x = break }\n#let x = 1", "1"},
        // a let whose value breaks binds nothing
        {"#let x = 0\n#for i in (1,) { let x = break }", "0"},
    });
}

} // namespace
