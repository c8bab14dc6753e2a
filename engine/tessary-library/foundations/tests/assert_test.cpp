// The document's own checks: assert, assert.eq, assert.ne, panic and eval.
#include "call_helper.hpp"

#include "tessary/foundations/calls/assert.hpp"
#include "tessary/foundations/calls/eval.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/foundations/values/symbol.hpp"

#include <gtest/gtest.h>

namespace tessary::foundations {
namespace {

using testing::ArgList;
using testing::call;
using testing::outcome;

// The one message of a failed call, and that it sits at the call's arguments.
std::string failure(const diag::SourceResult<Value>& result, syntax::Span at = testing::call_span)
{
    EXPECT_FALSE(result.has_value());
    if (result.has_value())
        return "";
    EXPECT_EQ(result.error().size(), 1u);
    EXPECT_EQ(result.error()[0].span, at);
    return std::string(result.error()[0].message.view());
}

Array ints(std::initializer_list<std::int64_t> items)
{
    Array a;
    for (std::int64_t i : items)
        a.push(Value(i));
    return a;
}

TEST(Assert, PassingChecksReturnNone)
{
    Func eq = testing::method(assert_function.scope(), "eq");
    Func ne = testing::method(assert_function.scope(), "ne");
    EXPECT_EQ(outcome(call(assert_function, ArgList().pos(true))), "ok: none");
    EXPECT_EQ(outcome(call(eq, ArgList().pos(Value(1)).pos(Value(1.0)))), "ok: none");
    EXPECT_EQ(outcome(call(ne, ArgList().pos(Value(1)).pos(Value("1")))), "ok: none");
}

TEST(Assert, FailureTexts)
{
    Func eq = testing::method(assert_function.scope(), "eq");
    Func ne = testing::method(assert_function.scope(), "ne");
    EXPECT_EQ(failure(call(assert_function, ArgList().pos(false))), "assertion failed");
    // The message is shown as it is, not as its representation.
    EXPECT_EQ(failure(call(assert_function, ArgList().pos(false).named("message", Value("math broke")))),
              "assertion failed: math broke");
    EXPECT_EQ(failure(call(eq, ArgList().pos(Value(1)).pos(Value("1")))),
              "equality assertion failed: value 1 was not equal to \"1\"");
    EXPECT_EQ(failure(call(ne, ArgList().pos(Value(ints({1, 2}))).pos(Value(ints({1, 2}))))),
              "inequality assertion failed: value (1, 2) was equal to (1, 2)");
    EXPECT_EQ(failure(call(eq, ArgList().pos(Value(1)).pos(Value(2)).named("message", Value("custom")))),
              "equality assertion failed: custom");
    EXPECT_EQ(failure(call(ne, ArgList().pos(Value(2)).pos(Value(2)).named("message", Value("same")))),
              "inequality assertion failed: same");
}

TEST(Assert, ArgumentErrorsComeBeforeTheCheck)
{
    Func eq = testing::method(assert_function.scope(), "eq");
    // none is no string, even when the condition holds
    auto none_message = call(assert_function, ArgList().pos(true).named("message", Value::none()));
    ASSERT_FALSE(none_message.has_value());
    EXPECT_EQ(none_message.error()[0].message.view(), "expected string, found none");
    EXPECT_EQ(failure(call(eq, ArgList().pos(Value(1)))), "missing argument: right");
    auto named_left = call(eq, ArgList().named("left", Value(1)).pos(Value(2)));
    ASSERT_FALSE(named_left.has_value());
    EXPECT_EQ(named_left.error()[0].message.view(), "missing argument: right");
    // A symbol's text serves as the message.
    EXPECT_EQ(failure(call(assert_function, ArgList().pos(false).named("message", Value(Symbol::single("→"))))),
              "assertion failed: →");
}

TEST(Panic, Messages)
{
    EXPECT_EQ(failure(call(panic_function, ArgList())), "panicked");
    EXPECT_EQ(failure(call(panic_function, ArgList().pos(Value("oh no")))), "panicked with: \"oh no\"");
    EXPECT_EQ(failure(call(panic_function, ArgList().pos(Value(1)).pos(Value(2)))), "panicked with: 1, 2");
    auto named = call(panic_function, ArgList().pos(Value(1)).named("code", Value(2)));
    ASSERT_FALSE(named.has_value());
    EXPECT_EQ(named.error()[0].message.view(), "unexpected argument: code");
}

// A stand-in evaluator: "x + 1" in code mode adds one to the binding x; anything else
// gives its mode and text back so the test can see what arrived.
struct SeenCall {
    std::string text;
    EvalMode mode{};
    std::vector<std::string> names;
    syntax::Span span = syntax::Span::detached();
    bool route_nested = false;
};
SeenCall seen;

diag::SourceResult<Value> stand_in(EngineContext& engine, std::string_view text, syntax::Span span, EvalMode mode,
                                   Scope scope)
{
    seen = SeenCall{std::string(text), mode, {}, span, engine.route.outer() != nullptr};
    for (std::size_t i = 0; i < scope.size(); ++i) {
        seen.names.emplace_back(scope.name_at(i).view());
        EXPECT_EQ(scope.binding_at(i).span, span);
    }
    if (text == "x + 1")
        return Value(scope.get("x")->value.as_int() + 1);
    if (text == "again")  // evaluates itself again, as a runaway document would
        return eval_body(engine, Str("again"), span, mode, Dictionary());
    return Value(std::int64_t(mode));
}

const Routines routines{.evaluate_source_text = &stand_in};

diag::SourceResult<Value> call_eval(const ArgList& args)
{
    Sink sink;
    diag::RecursionTrack route;
    EngineContext engine{sink, route, nullptr, &routines};
    return func_call(Func(eval_function), engine, args.build());
}

TEST(Eval, PassesTextModeAndScopeToTheEvaluator)
{
    Dictionary scope;
    scope.insert(Str("x"), Value(2));
    scope.insert(Str("y"), Value(5));
    EXPECT_EQ(outcome(call_eval(ArgList().pos(Value("x + 1")).named("scope", Value(scope)))), "ok: 3");
    EXPECT_EQ(seen.names, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(seen.span, testing::arg_span(0));
    EXPECT_TRUE(seen.route_nested);
    EXPECT_EQ(outcome(call_eval(ArgList().pos(Value("1 + 1")))), "ok: 2");  // the code mode's number
    EXPECT_EQ(outcome(call_eval(ArgList().pos(Value("*Markup!*")).named("mode", Value("markup")))), "ok: 0");
    EXPECT_TRUE(seen.names.empty());
}

TEST(Eval, ArgumentErrors)
{
    seen = {};
    auto bad_mode = call_eval(ArgList().pos(Value("1")).named("mode", Value("prose")));
    ASSERT_FALSE(bad_mode.has_value());
    EXPECT_EQ(bad_mode.error()[0].message.view(), "expected \"markup\", \"math\", or \"code\"");
    EXPECT_TRUE(seen.text.empty()) << "nothing may be evaluated after a bad argument";
    auto missing = call_eval(ArgList());
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error()[0].message.view(), "missing argument: source");
}

TEST(Eval, RunawayEvaluationStopsAtTheCallDepthLimit)
{
    auto result = call_eval(ArgList().pos(Value("again")));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error()[0].message.view(), "maximum function call depth exceeded");
}

} // namespace
} // namespace tessary::foundations
