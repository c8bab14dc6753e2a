// Functions with applied arguments, argument values and the typed argument access.
#include "tessary/foundations/calls/func_type.hpp"

#include "call_helper.hpp"
#include "element_fixtures.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_context.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_symbol.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/calls/func_from_value.hpp"
#include "tessary/foundations/values/hash.hpp"
#include "tessary/foundations/values/int.hpp"
#include "tessary/foundations/calls/plugin_func.hpp"
#include "tessary/foundations/values/symbol.hpp"
#include "tessary/foundations/values/type_table.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include <gtest/gtest.h>

namespace {

using namespace tessary::foundations;
using namespace tessary::foundations::testing;
namespace diag = tessary::diag;

// A native function that shows what it received: its positional integers and `x`.
diag::SourceResult<Value> echo_call(EngineContext&, Arguments& args)
{
    // The call to all takes the positional arguments and leaves named ones in the list, so x can
    // still be read afterwards. Either step returns its error at once.
    auto items = TESSARY_TRY(args.all<std::int64_t>());
    auto x = TESSARY_TRY(args.named<std::int64_t>("x"));
    Array out;
    for (auto i : items)
        out.push(Value(i));
    // The last item stands for x, or is none without it, so the array is one longer than the
    // positional arguments: 1, 2 and x: 10 give (1, 2, 10), while 1 alone gives (1, none).
    out.push(x ? Value(*x) : Value());
    return Value(std::move(out));
}
// Shares its name and its native function with echo_twin, so the hash and equality tests can only
// tell the two apart by the table itself.
const FuncTable echo{"echo", "Echo", "", {}, {}, nullptr, &echo_call};
// Another native function of the same name, as methods of different types are.
const FuncTable echo_twin{"echo", "Echo Twin", "", {}, {}, nullptr, &echo_call};

// Takes exactly one positional integer.
diag::SourceResult<Value> one_call(EngineContext&, Arguments& args)
{
    // Takes one argument and ignores the rest. Whatever stays in the list is for func_call to
    // report, which is what the leftover rows below rely on.
    return Value(TESSARY_TRY(args.expect<std::int64_t>("x")));
}
const FuncTable one_table{"one", "One", "", {}, {}, nullptr, &one_call};

// A plugin's export as the plugin library makes one: its call takes every positional
// argument as an integer and gives their sum.
struct SumExport final : PluginFunc {
    SumExport(std::string_view name, std::uint64_t id) : m_name(name), m_id(id) {}
    std::string_view name() const noexcept override { return m_name; }
    // Built from the id alone, without the name. Two exports made with the same id hash alike, and
    // those with ids 1 and 2 differ though both are called sum.
    platform::memo::Hash128 hash() const noexcept override { return {m_id, 0}; }
    diag::SourceResult<Value> call(EngineContext&, Arguments& args) const override
    {
        // A call without positional arguments gives 0. Named arguments stay in the list and are
        // reported after the body.
        std::int64_t sum = 0;
        for (std::int64_t item : TESSARY_TRY(args.all<std::int64_t>()))
            sum += item;
        return Value(sum);
    }
    // A view that owns nothing: the text passed in must outlive the record. The tests pass string
    // literals.
    std::string_view m_name;
    std::uint64_t m_id;
};

Func sum_export(std::string_view name, std::uint64_t id)
{
    return Func::plugin(tessary::utils::SharedRef<PluginFunc>::make<SumExport>(name, id));
}

// Marks the function itself, so that a test can tell an error placed at the function from one
// placed at call_span or at an argument.
const tessary::syntax::Span fn_span = *tessary::syntax::Span::from_number(*tessary::syntax::FileId::from_raw(1), 7);

// Builds the list that a layer stores, positional values first and named ones after them. The
// initializer list lets a test write stored({1}) with plain values.
Arguments stored(std::initializer_list<Value> positional, std::vector<std::pair<std::string, Value>> named = {})
{
    ArgList list;
    for (const Value& v : positional)
        list.pos(v);
    for (auto& [name, v] : named)
        list.named(name, v);
    return list.build();
}

// One row of the call table. The loop moves args out, so a row can be called only once.
struct CallCase {
    const char* name;
    Func func;
    Arguments args;
    std::string expected;
    std::optional<tessary::syntax::Span> error_span = std::nullopt;  // checked when given
};

// Takes a finished Arguments instead of an ArgList, so a list without a span can be passed as it
// is. Warnings end with the local sink, and no host is given to the engine.
diag::SourceResult<Value> call_built(const Func& func, Arguments args)
{
    Sink sink;
    diag::RecursionTrack route;
    EngineContext engine{sink, route};
    return func_call(func, engine, std::move(args));
}

// The order matters for which error is seen: a failing body hides any leftover, and a leftover is
// only reported once the body has succeeded. Native, element, plugin and layered functions are all
// held to this.
TEST(FuncCall, EachKindChecksItsLeftoversAfterItsBody)
{
    // The innermost layer holds 1, the next 2, and the outermost 3 together with x: 10. Called
    // with 4, the lists join from the inside out and the call's own comes last, giving (1, 2, 3,
    // 4, 10).
    Func layered = Func::applied(Func::applied(Func::applied(Func(echo), stored({1})), stored({2})),
                                 stored({3}, {{"x", Value(10)}}));
    Arguments detached;  // a list without a span, as library code builds one
    // An arg_span index counts the items of the call's own list, positional and named together. In
    // the applied leftover row the stored 1 satisfies one_call, so the call's 2 is left over and
    // is reported at index 0.
    CallCase cases[] = {
        {"native", Func(one_table), ArgList().pos(1).build(), "ok: 1"},
        {"native positional leftover", Func(one_table), ArgList().pos(1).pos(2).build(), "error: unexpected argument",
         arg_span(1)},
        {"native named leftover", Func(one_table), ArgList().pos(1).named("y", 2).build(), "error: unexpected argument: y",
         arg_span(1)},
        {"native body fails first", Func(one_table), ArgList().pos("a").pos(2).build(), "error: expected integer, found string",
         arg_span(0)},
        {"element", Func(ExampleElem::table), ArgList().pos(Value(leaf())).named("level", 2).build(),
         "ok: example(body: leaf(), level: 2)"},
        // The construct entry succeeds and takes what it knows; the rest fails after it.
        {"element leftover", Func(ExampleElem::table),
         ArgList().pos(Value(leaf())).named("extra", 1).build(), "error: unexpected argument: extra", arg_span(1)},
        {"element construct fails", Func(ExampleElem::table), ArgList().build(), "error: missing argument: body",
         call_span},
        {"three layers in order, then the call's own", layered, ArgList().pos(4).build(), "ok: (1, 2, 3, 4, 10)"},
        {"a named argument of the call wins", layered, ArgList().named("x", 20).build(), "ok: (1, 2, 3, 20)"},
        {"an applied leftover fails after the body", Func::applied(Func(one_table), stored({1})), ArgList().pos(2).build(),
         "error: unexpected argument", arg_span(0)},
        // A list without a span takes the span of the function the layer wraps.
        {"detached list takes the wrapped span", Func::applied(Func(one_table, fn_span), stored({})), detached,
         "error: missing argument: x", fn_span},
        {"a spanned list keeps its own", Func::applied(Func(one_table, fn_span), stored({})), ArgList().build(),
         "error: missing argument: x", call_span},
        {"plugin", sum_export("sum", 1), ArgList().pos(1).pos(2).build(), "ok: 3"},
        {"plugin named leftover", sum_export("sum", 1), ArgList().pos(1).named("y", 2).build(),
         "error: unexpected argument: y", arg_span(1)},
        {"plugin body fails first", sum_export("sum", 1), ArgList().pos("a").named("y", 2).build(),
         "error: expected integer, found string", arg_span(0)},
        {"plugin under a layer", Func::applied(sum_export("sum", 1), stored({1})), ArgList().pos(2).build(),
         "ok: 3"},
    };
    // The rows are taken by mutable reference because their arguments are moved into the call.
    for (auto& c : cases) {
        auto result = call_built(c.func, std::move(c.args));
        EXPECT_EQ(outcome(result), c.expected) << c.name;
        // An expected failure that succeeds is already reported by the outcome check. Without the
        // test on result, reading error() would then be undefined.
        if (c.error_span && !result) {
            EXPECT_EQ(result.error()[0].span, *c.error_span) << c.name;
        }
    }
}

// A hundred thousand `with` layers are called, hashed, compared and released without
// one frame per layer.
TEST(FuncCall, DeeplyLayeredApplicationsUnwrapInALoop)
{
    // Enough layers that one stack frame for each would be likely to overflow the stack.
    constexpr std::int64_t layers = 100'000;
    Func f(echo, fn_span);
    // Each step moves the chain so far into a new outer layer, so the value 0 ends up innermost
    // and 99999 outermost.
    for (std::int64_t i = 0; i < layers; ++i)
        f = Func::applied(std::move(f), stored({Value(i)}));
    Func copy = f;
    auto result = call_built(f, Arguments());
    ASSERT_TRUE(result) << outcome(result);
    const Array& items = result->as_array();
    // The 100000 stored integers plus the closing none that echo_call adds for the missing x. The
    // size is asserted because the lines below index into the array.
    ASSERT_EQ(items.size(), static_cast<std::size_t>(layers) + 1);
    EXPECT_EQ(items.items()[0].as_int(), 0);  // the innermost layer's list comes first
    EXPECT_EQ(items.items()[layers - 1].as_int(), layers - 1);
    EXPECT_TRUE(items.items()[layers].is(ValueKind::None));
    EXPECT_EQ(value_hash128(Value(f)), value_hash128(Value(copy)));
    EXPECT_TRUE(f == copy);
    // Starts again from a bare echo and builds every layer anew, so equality with f has to come
    // from the contents. As this one has no fn_span, it also shows that the span is ignored.
    Func rebuilt(echo);
    for (std::int64_t i = 0; i < layers; ++i)
        rebuilt = Func::applied(std::move(rebuilt), stored({Value(i)}));
    EXPECT_TRUE(f == rebuilt);  // compared layer by layer, in a loop
    EXPECT_EQ(value_hash128(Value(f)), value_hash128(Value(rebuilt)));
}

TEST(FuncHash, FollowsWhatTheFunctionIs)
{
    const Func applied_one = Func::applied(Func(echo), stored({1}));
    // Each row pairs two values that must not hash alike, mostly differing in one respect: the
    // table, a stored value, a name, the layer order or the inner function.
    struct Case {
        const char* name;
        Value a;
        Value b;
    } differ[] = {
        {"natives of one name", Value(Func(echo)), Value(Func(echo_twin))},
        {"native and element", Value(Func(echo)), Value(Func(ExampleElem::table))},
        {"two elements", Value(Func(ExampleElem::table)), Value(Func(LeafElem::table))},
        {"applied and bare", Value(applied_one), Value(Func(echo))},
        {"applied values", Value(applied_one), Value(Func::applied(Func(echo), stored({2})))},
        {"applied names", Value(Func::applied(Func(echo), stored({}, {{"x", Value(1)}}))),
         Value(Func::applied(Func(echo), stored({}, {{"y", Value(1)}})))},
        {"named and positional", Value(Func::applied(Func(echo), stored({}, {{"x", Value(1)}}))), Value(applied_one)},
        {"layer order", Value(Func::applied(applied_one, stored({2}))),
         Value(Func::applied(Func::applied(Func(echo), stored({2})), stored({1})))},
        {"applied inner functions", Value(applied_one), Value(Func::applied(Func(echo_twin), stored({1})))},
        {"content holding them", Value(content_context(applied_one)),
         Value(content_context(Func::applied(Func(echo), stored({2}))))},
        {"two plugin exports", Value(sum_export("sum", 1)), Value(sum_export("sum", 2))},
    };
    // The row name is printed on failure, since two hashes alone would not tell which pair
    // collided.
    for (const auto& c : differ)
        EXPECT_NE(value_hash128(c.a), value_hash128(c.b)) << c.name;

    // Built apart, the same function hashes alike; the span takes no part.
    EXPECT_EQ(value_hash128(Value(applied_one)), value_hash128(Value(Func::applied(Func(echo, fn_span), stored({1})))));
    EXPECT_EQ(value_hash128(Value(Func(echo))), value_hash128(Value(Func(echo, fn_span))));
    // Two records of one export are one function, as two loads of equal bytes are.
    const Func sum = sum_export("sum", 1);
    // A copied Func points to the same plugin record, whereas each sum_export call makes a new
    // one. Equality below must therefore hold across separate records.
    const Func copy = sum;
    EXPECT_EQ(copy.plugin_record(), sum.plugin_record());
    EXPECT_TRUE(sum == sum_export("sum", 1));
    EXPECT_FALSE(sum == sum_export("sum", 2));
    EXPECT_EQ(value_hash128(Value(sum)), value_hash128(Value(sum_export("sum", 1))));
    EXPECT_EQ(sum.name(), "sum");
}

TEST(ContextElement, ComparesByItsFunction)
{
    // The comparisons below vary one part at a time: no stored argument, an equal function built
    // apart, another stored value, and another inner function of the same name.
    const Func f = Func::applied(Func(echo), stored({1}));
    const Content a = content_context(f);
    // Both contents wrap the same function but are separate elements, so equality has to look at
    // the function inside.
    EXPECT_TRUE(content_equal(a, content_context(f)));
    EXPECT_FALSE(content_equal(a, content_context(Func(echo))));
    EXPECT_TRUE(content_equal(a, content_context(Func::applied(Func(echo), stored({1})))));  // built apart
    EXPECT_FALSE(content_equal(a, content_context(Func::applied(Func(echo), stored({2})))));
    EXPECT_FALSE(content_equal(a, content_context(Func::applied(Func(echo_twin), stored({1})))));
}

TEST(CastContentOrFunction, TakesEitherByKind)
{
    // None, strings and symbols become content, and none becomes empty content. A type is taken as
    // its constructor, so int passes as a function, while a type that has none gets its own error
    // instead of the general one.
    const Content body = example(leaf());
    struct Case {
        const char* name;
        Value input;
        std::string expected;  // "content: <repr>", "function: <repr>" or "error: <message>"
    } cases[] = {
        {"none", Value(), "content: []"},
        {"string", Value(Str("hi")), "content: [hi]"},
        {"symbol", Value(Symbol::single("x")), "content: [x]"},
        {"content", Value(body), "content: example(body: leaf())"},
        {"function", Value(Func(echo)), "function: echo"},
        {"type with a constructor", Value(Type{&kind_type(ValueKind::Int)}), "function: int"},
        {"type without one", Value(Type{&kind_type(ValueKind::None)}), "error: type none does not have a constructor"},
        {"integer", Value(5), "error: expected content or function, found integer"},
    };
    for (const auto& c : cases) {
        auto result = cast_content_or_function(c.input);
        // The prefix records which alternative the cast chose, as the printed value alone would
        // not show it.
        std::string got;
        if (!result)
            got = "error: " + result.error().message().str();
        else if (const Content* content = std::get_if<Content>(&*result))
            got = "content: " + value_repr(Value(*content));
        else
            got = "function: " + value_repr(Value(std::get<Func>(*result)));
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(Func, WithJoinsStoredArgumentsBeforeTheCallsOwn)
{
    // The method is called as a plain function, so the first positional argument is the function
    // to wrap and the rest is stored.
    Func with = method(function_scope(), "with");
    auto once = call(with, ArgList().pos(Func(echo)).pos(1).named("x", 10));
    ASSERT_TRUE(once);
    // Wraps the result of the first call, so the 2 goes into a second layer around the one holding
    // 1 and x: 10.
    auto twice = call(with, ArgList().pos(*once).pos(2));
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->as_func().kind(), Func::Kind::Applied);
    // The inner layer gives 1, the outer 2 and the call 3, while x comes from the inner layer, as
    // neither later list names it.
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
    // Carries a known span, which the events are compared with further down.
    Func spanned(echo, call_span);
    // With timing off this call must succeed and leave no event behind.
    ASSERT_TRUE(call(spanned, ArgList().pos(1)));
    EXPECT_TRUE(tessary::utils::take_timing_events().empty());

    tessary::utils::set_timing_enabled(true);
    auto result = call(spanned, ArgList().pos(1));
    // Switched off before any assertion, because a failing ASSERT returns from the test and would
    // leave timing on for the tests that follow.
    tessary::utils::set_timing_enabled(false);
    ASSERT_TRUE(result);
    auto events = tessary::utils::take_timing_events();
    // One call gives exactly a start and an end event. This is asserted because both are indexed
    // below.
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
    // Called through the scope, the function to select on is the first positional argument, self.
    // The three calls give a function that is no element, no self at all, and a self of the wrong
    // type.
    Func where = method(function_scope(), "where");
    EXPECT_EQ(outcome(call(where, ArgList().pos(Func(echo)).named("level", 1))),
              "error: `where()` can only be called on element functions");
    EXPECT_EQ(outcome(call(where, ArgList().named("level", 1))), "error: missing argument: self");
    EXPECT_EQ(outcome(call(where, ArgList().pos(1))), "error: expected function, found integer");
}

TEST(Arguments, AtPosAndNamed)
{
    // Mixes both kinds and repeats x on purpose. The positional view is (1, 3), and of the two
    // values for x the later one, 4, is kept.
    auto captured = call(arguments_constructor, ArgList().pos(1).named("x", 2).pos(3).named("x", 4));
    ASSERT_TRUE(captured);
    const Scope& s = arguments_scope();
    // An integer key counts positional arguments only, from the end when negative: with two of
    // them, -2 is the first and -3 is out of range, as is 2. A string key looks among the named
    // ones, and the default applies only when nothing is found.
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

    // Without arguments the two views still differ in type: pos gives an empty array, named an
    // empty dictionary, printed as (:).
    auto empty = call(arguments_constructor, ArgList());
    EXPECT_EQ(outcome(call(method(s, "pos"), ArgList().pos(*empty))), "ok: ()");
    EXPECT_EQ(outcome(call(method(s, "named"), ArgList().pos(*empty))), "ok: (:)");
}

TEST(Arguments, AllReportsEveryFailureAtItsArgumentAndKeepsNamedOnes)
{
    // The items sit at indices 0 to 4, with x at 2. The text and the 2.5 therefore fail at spans 1
    // and 3, and the failure at 1 doesn't stop the search.
    Arguments args = ArgList().pos(1).pos("a").named("x", 5).pos(2.5).pos(3).build();
    auto all = args.all<std::int64_t>();
    ASSERT_FALSE(all);
    ASSERT_EQ(all.error().size(), 2u);
    EXPECT_EQ(all.error()[0].message, "expected integer, found string");
    EXPECT_EQ(all.error()[0].span, arg_span(1));
    EXPECT_EQ(all.error()[1].span, arg_span(3));
    // Even a failed call removes every positional argument, the valid 1 and 3 included, so only x
    // remains.
    ASSERT_EQ(args.items().size(), 1u);
    EXPECT_EQ(*args.items()[0].name, "x");

    // Having no positional arguments is no error: the result is an empty list, and the named one
    // is not touched.
    Arguments none = ArgList().named("x", 1).build();
    EXPECT_TRUE(none.all<std::int64_t>()->empty());
}

TEST(Arguments, FindTakesTheFirstAcceptedPositional)
{
    // The text is passed over without an error and stays in the list. The 7 is taken out, and 8
    // stays although it would fit, which leaves two items.
    Arguments args = ArgList().pos("a").pos(7).pos(8).build();
    auto found = args.find<std::int64_t>();
    ASSERT_TRUE(found);
    // The first dereference opens the result, the second the optional that says whether an
    // argument was found.
    EXPECT_EQ(**found, 7);
    EXPECT_EQ(args.items().size(), 2u);
}

} // namespace
