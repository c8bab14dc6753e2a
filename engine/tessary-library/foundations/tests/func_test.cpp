// Functions with applied arguments, argument values and the typed argument access.
#include "tessary/foundations/func_type.hpp"

#include "call_helper.hpp"
#include "tessary/foundations/int.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include <gtest/gtest.h>

namespace {

using namespace tessary::foundations;
using namespace tessary::foundations::testing;
namespace diag = tessary::diag;

// A native function that shows what it received: its positional integers and `x`.
diag::SourceResult<Value> echo_call(EngineContext&, Arguments& args)
{
    auto items = TESSARY_TRY(args.all<std::int64_t>());
    auto x = TESSARY_TRY(args.named<std::int64_t>("x"));
    Array out;
    for (auto i : items)
        out.push(Value(i));
    out.push(x ? Value(*x) : Value());
    return Value(std::move(out));
}
const FuncTable echo{"echo", "Echo", "", {}, {}, nullptr, &echo_call};

TEST(Func, WithJoinsStoredArgumentsBeforeTheCallsOwn)
{
    Func with = method(function_scope(), "with");
    auto once = call(with, ArgList().pos(Func(echo)).pos(1).named("x", 10));
    ASSERT_TRUE(once);
    auto twice = call(with, ArgList().pos(*once).pos(2));
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->as_func().kind(), Func::Kind::Applied);
    EXPECT_EQ(outcome(call(twice->as_func(), ArgList().pos(3))), "ok: (1, 2, 3, 10)");
    // The name given at the call wins over the stored one.
    EXPECT_EQ(outcome(call(twice->as_func(), ArgList().named("x", 20))), "ok: (1, 2, 20)");
    // A function made by `with` reaches the scope of the one it wraps.
    auto applied_int = call(with, ArgList().pos(Func(int_constructor)));
    EXPECT_EQ(applied_int->as_func().scope(), nullptr);  // the constructor has no scope of its own
}

// Timing is off unless the embedding turns it on; then each call is one scope named
// after the call path, at the function's span.
TEST(Func, CallsAreTimedOnlyWhileTimingIsOn)
{
    (void)tessary::utils::take_timing_events();  // whatever earlier tests left
    Func spanned(echo, call_span);
    ASSERT_TRUE(call(spanned, ArgList().pos(1)));
    EXPECT_TRUE(tessary::utils::take_timing_events().empty());

    tessary::utils::set_timing_enabled(true);
    auto result = call(spanned, ArgList().pos(1));
    tessary::utils::set_timing_enabled(false);
    ASSERT_TRUE(result);
    auto events = tessary::utils::take_timing_events();
    ASSERT_EQ(events.size(), 2u);
    for (const auto& event : events) {
        EXPECT_STREQ(event.name, "func call");
        EXPECT_EQ(event.span, call_span.raw());
    }
    EXPECT_EQ(events[0].kind, tessary::utils::TimingEventKind::Start);
    EXPECT_EQ(events[1].kind, tessary::utils::TimingEventKind::End);
}

TEST(Func, WhereNeedsAnElementFunction)
{
    Func where = method(function_scope(), "where");
    EXPECT_EQ(outcome(call(where, ArgList().pos(Func(echo)).named("level", 1))),
              "error: `where()` can only be called on element functions");
    EXPECT_EQ(outcome(call(where, ArgList().named("level", 1))), "error: missing argument: self");
    EXPECT_EQ(outcome(call(where, ArgList().pos(1))), "error: expected function, found integer");
}

TEST(Arguments, AtPosAndNamed)
{
    auto captured = call(arguments_constructor, ArgList().pos(1).named("x", 2).pos(3).named("x", 4));
    ASSERT_TRUE(captured);
    const Scope& s = arguments_scope();
    struct Case {
        const char* method;
        ArgList args;
        std::string expected;
    } cases[] = {
        {"pos", ArgList().pos(*captured), "ok: (1, 3)"},
        {"named", ArgList().pos(*captured), "ok: (x: 4)"},
        {"at", ArgList().pos(*captured).pos(1), "ok: 3"},
        {"at", ArgList().pos(*captured).pos(-1), "ok: 3"},
        {"at", ArgList().pos(*captured).pos(-2), "ok: 1"},
        {"at", ArgList().pos(*captured).pos("x"), "ok: 4"},
        {"at", ArgList().pos(*captured).pos(2),
         "error: arguments do not contain key 2 and no default value was specified"},
        {"at", ArgList().pos(*captured).pos(-3),
         "error: arguments do not contain key -3 and no default value was specified"},
        {"at", ArgList().pos(*captured).pos("y"),
         "error: arguments do not contain key \"y\" and no default value was specified"},
        {"at", ArgList().pos(*captured).pos("y").named("default", Value()), "ok: none"},
        {"at", ArgList().pos(*captured).pos(1.5), "error: expected integer or string, found float"},
        {"at", ArgList().pos(*captured).pos("y").pos(0), "error: unexpected argument"},
        {"pos", ArgList().pos(*captured).named("z", 1), "error: unexpected argument: z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(call(method(s, c.method), c.args)), c.expected) << c.method << " " << c.expected;

    auto empty = call(arguments_constructor, ArgList());
    EXPECT_EQ(outcome(call(method(s, "pos"), ArgList().pos(*empty))), "ok: ()");
    EXPECT_EQ(outcome(call(method(s, "named"), ArgList().pos(*empty))), "ok: (:)");
}

TEST(Arguments, AllReportsEveryFailureAtItsArgumentAndKeepsNamedOnes)
{
    Arguments args = ArgList().pos(1).pos("a").named("x", 5).pos(2.5).pos(3).build();
    auto all = args.all<std::int64_t>();
    ASSERT_FALSE(all);
    ASSERT_EQ(all.error().size(), 2u);
    EXPECT_EQ(all.error()[0].message, "expected integer, found string");
    EXPECT_EQ(all.error()[0].span, arg_span(1));
    EXPECT_EQ(all.error()[1].span, arg_span(3));
    ASSERT_EQ(args.items().size(), 1u);
    EXPECT_EQ(*args.items()[0].name, "x");

    Arguments none = ArgList().named("x", 1).build();
    EXPECT_TRUE(none.all<std::int64_t>()->empty());
}

TEST(Arguments, FindTakesTheFirstAcceptedPositional)
{
    Arguments args = ArgList().pos("a").pos(7).pos(8).build();
    auto found = args.find<std::int64_t>();
    ASSERT_TRUE(found);
    EXPECT_EQ(**found, 7);
    EXPECT_EQ(args.items().size(), 2u);
}

} // namespace
