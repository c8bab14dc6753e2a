// The counter type: its constructor, its step and update methods, and the counter-update
// element they return.
#include "tessary/introspection/counter.hpp"

#include "call_helper.hpp"
#include "tessary/foundations/values/ops.hpp"
#include "tessary/introspection/counter_update.hpp"

#include <gtest/gtest.h>

namespace {

using namespace tessary;
using namespace tessary::introspection;
using namespace tessary::foundations::testing;
namespace fnd = tessary::foundations;
using fnd::Value;

// Builds a counter value by calling the constructor with one positional key. A failed call records
// a test failure with the constructor's own message but does not stop the test; the caller then
// gets a default Value, so later comparisons fail too instead of dereferencing an error.
Value make(Value key)
{
    auto r = call(counter_constructor, ArgList().pos(std::move(key)));
    EXPECT_TRUE(r) << (r ? "" : r.error()[0].message.str());
    return r ? *r : Value();
}

TEST(CounterType, ConstructorMakesIdentity)
{
    // Two separate constructor calls give equal values when their keys are equal: a counter is
    // identified by its key, not by the object that was made.
    EXPECT_TRUE(fnd::ops_equal(make(Value("fig")), make(Value("fig"))));
    EXPECT_FALSE(fnd::ops_equal(make(Value("fig")), make(Value("tab"))));
    EXPECT_EQ(outcome(call(counter_constructor, ArgList().pos(Value(2.5)))),
              "error: expected string, label, function, location, or selector, found float");
    EXPECT_EQ(outcome(call(counter_constructor, ArgList())), "error: missing argument: key");
}

// The change that a returned counter-update element carries.
std::string change_of(const diag::SourceResult<Value>& r)
{
    // An error turns into text with the same "error: " prefix that the expected strings use, so
    // one table can hold results and failures. This must come before as_content, which needs a
    // value in r.
    if (!r)
        return "error: " + r.error()[0].message.str();
    const fnd::Content& c = r->as_content();
    EXPECT_TRUE(c.is(CounterUpdateElem::table));
    EXPECT_EQ(c.span(), call_span);  // the update carries the call's span
    return fnd::content_fields<CounterUpdateElem>(c).update.debug();
}

TEST(CounterType, StepAndUpdate)
{
    const fnd::Scope& scope = counter_type().scope();
    const char* order[] = {"get", "display", "at", "final", "step", "update"};
    // The size is asserted first so that name_at is not asked for an index past the end if a
    // method is missing.
    ASSERT_EQ(scope.size(), std::size(order));
    for (std::size_t i = 0; i < std::size(order); ++i)
        EXPECT_EQ(scope.name_at(i).view(), order[i]);

    Value fig = make(Value("fig"));
    fnd::Func step = method(scope, "step");
    fnd::Func update = method(scope, "update");
    // The functions are taken out of the scope unbound, so the counter itself is passed as the
    // first positional argument. That is why a plain string in that place fails with "expected
    // counter".
    struct Case {
        fnd::Func func;
        ArgList args;
        // Either the debug text of the update or the error text. The level rows sit on both sides
        // of each limit: 0 fails and the default 1 passes, 1000 passes and 1001 fails. 10^12,
        // which does not fit in 32 bits, must give the same error as 1001 and not wrap to a small
        // level.
        std::string expected;
    } cases[] = {
        {step, ArgList().pos(fig), "Step(1)"},
        {step, ArgList().pos(fig).named("level", Value(2)), "Step(2)"},
        {step, ArgList().pos(fig).named("level", Value(0)), "error: number must be positive"},
        {step, ArgList().pos(fig).named("level", Value(-1)), "error: number must be positive"},
        {step, ArgList().pos(fig).named("level", Value(1000)), "Step(1000)"},
        {step, ArgList().pos(fig).named("level", Value(1001)), "error: number too large"},
        {step, ArgList().pos(fig).named("level", Value(std::int64_t{1000000000000})), "error: number too large"},
        {step, ArgList().pos(fig).pos(Value(1)), "error: unexpected argument"},
        {step, ArgList().pos(Value("fig")), "error: expected counter, found string"},
        {update, ArgList().pos(fig).pos(Value(3)), "Set([3])"},
        {update, ArgList().pos(fig).pos(Value("x")), "error: expected integer, array, or function, found string"},
        {update, ArgList().pos(fig).pos(Value(-3)), "error: number must be at least zero"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(change_of(call(c.func, c.args)), c.expected) << c.expected;

    // The bound is reported at the level argument.
    auto deep = call(step, ArgList().pos(fig).named("level", Value(1001)));
    ASSERT_FALSE(deep);
    // Argument spans are counted over positional and named arguments together: the counter is 0
    // and level is 1.
    EXPECT_EQ(deep.error()[0].span, arg_span(1));

    auto stepped = call(step, ArgList().pos(fig));
    ASSERT_TRUE(stepped);
    const fnd::Content& element = stepped->as_content();
    EXPECT_EQ(fnd::content_fields<CounterUpdateElem>(element).key, CounterSubject::str(fnd::Str("fig")));
    EXPECT_EQ(fnd::element_debug_text(element), "CounterUpdateElem { key: Str(\"fig\"), update: Step(1) }");
    // The capability lookup gives an untyped table, so the cast is right only while the id asked
    // for and the ops type belong together.
    const auto* ops = static_cast<const CounterStepOps*>(element.element().element_capability(fnd::CounterStep::id));
    ASSERT_NE(ops, nullptr);
    EXPECT_EQ(ops->step(element)->level(), 1u);
    EXPECT_TRUE(fnd::element_can(element.element(), fnd::Locatable::id));
}

TEST(CounterType, UpdateElementCannotBeConstructed)
{
    foundations::Sink sink;
    diag::RecursionTrack route;
    fnd::EngineContext engine{sink, route};
    fnd::Arguments args(call_span);
    // The arguments are empty apart from the call's span, yet the error is about construction
    // itself, not about a missing key.
    auto r = CounterUpdateElem::table.element_construct(engine, args);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error()[0].message.str(), "cannot be constructed manually");
    EXPECT_EQ(r.error()[0].span, call_span);
    // The update is read through content_fields above but is not in the field table, which lists
    // the key alone.
    EXPECT_EQ(CounterUpdateElem::table.fields.size(), 1u);
    EXPECT_EQ(CounterUpdateElem::table.fields[0].name, "key");
}

} // namespace
