// Scopes of values, spans given to values made without one, and debug texts.
#include "tessary/foundations/values/value_debug.hpp"
#include "tessary/foundations/values/value_scope.hpp"
#include "tessary/foundations/values/value_spanned.hpp"

#include "call_helper.hpp"
#include "tessary/foundations/calls/func_type.hpp"
#include "tessary/foundations/values/int.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace tessary::foundations;
using namespace tessary::foundations::testing;
namespace diag = tessary::diag;
using tessary::layout::Angle;
using tessary::layout::Fr;
using tessary::layout::Ratio;

// Checks value_scope, value_spanned and value_debug on small hand-made values. Two function tables
// share the body `nothing`; they differ in name and in whether they carry a scope getter, so the
// scope and span tests can tell a function with its own scope from one without. The last test is a
// table of values next to their expected debug text.
diag::SourceResult<Value> nothing(EngineContext&, Arguments&) { return Value(); }
// The static is built on the first call and the same object comes back on later ones, which lets
// the tests compare scope addresses instead of contents.
const Scope& helper_scope()
{
    static const Scope scope = [] {
        Scope s;
        s.define(Str("answer"), Value(42));
        return s;
    }();
    return scope;
}
// The last entry is the getter itself, so the scope is not built until something asks for it.
const FuncTable with_scope{"helper", "Helper", "", {}, {}, nullptr, &nothing, &helper_scope};
const FuncTable without_scope{"plain", "Plain", "", {}, {}, nullptr, &nothing};

TEST(ValueScope, TypesFunctionsAndEverythingElse)
{
    EXPECT_EQ(value_scope(Value(Type{&kind_type(ValueKind::Int)})), &int_scope());
    EXPECT_EQ(value_scope(Value(Type{&kind_type(ValueKind::None)})), &empty_scope()) << "a type without methods";
    EXPECT_EQ(value_scope(Value(Func(with_scope))), &helper_scope());
    EXPECT_EQ(value_scope(Value(Func(without_scope))), &empty_scope());

    // A function with arguments applied by `with` answers the scope of the one it wraps.
    auto applied = call(method(function_scope(), "with"), ArgList().pos(Func(with_scope)).pos(1));
    ASSERT_TRUE(applied);
    // Applies arguments to a function that is already an applied one, so the lookup has to see
    // through more than one layer.
    auto twice = call(method(function_scope(), "with"), ArgList().pos(*applied).pos(2));
    ASSERT_TRUE(twice);
    EXPECT_EQ(value_scope(*twice), &helper_scope());

    // Null is a different answer from empty_scope(): a type or function without definitions still
    // has a scope, these plain values have none.
    for (const Value& v : {Value(), Value(1), Value("str"), Value(Array()), Value(Dictionary())})
        EXPECT_EQ(value_scope(v), nullptr) << value_debug(v);
}

TEST(ValueSpanned, OnlyDetachedFunctionsTakeTheSpan)
{
    // Both spans lie in the same file and differ only in their number, 7 against 9, so a mix-up
    // shows in the comparisons.
    const auto here = *tessary::syntax::Span::from_number(*tessary::syntax::FileId::from_raw(1), 7);
    const auto there = *tessary::syntax::Span::from_number(*tessary::syntax::FileId::from_raw(1), 9);
    EXPECT_EQ(value_spanned(Value(Func(without_scope)), here).as_func().span(), here);
    EXPECT_EQ(value_spanned(Value(Func(without_scope, there)), here).as_func().span(), there);
    EXPECT_EQ(value_spanned(Value(5), here).as_int(), 5);
}

TEST(ValueDebug, Texts)
{
    Array items;
    items.push(Value(1));
    items.push(Value("a"));
    Dictionary pairs;
    pairs.insert(Str("k"), Value(items));
    pairs.insert(Str("n"), Value());
    Arguments args;
    args.push_positional(Value(1));
    args.push_named(Str("x"), Value(true));
    // Units are converted for display: acos(-1)/2 is pi/2 radians and prints as 90.0deg, and a
    // ratio of 0.5 prints as 50.0%. Floats keep a decimal point, which tells 1.0 from the integer
    // 1.
    struct Case {
        Value value;
        const char* text;
    } cases[] = {
        {Value(), "None"},
        {Value::auto_(), "Auto"},
        {Value(false), "false"},
        {Value(-3), "-3"},
        {Value(1.0), "1.0"},
        {Value(1e16), "1e16"},
        {Value(std::nan("")), "NaN"},
        {Value(-INFINITY), "-inf"},
        {Value(Angle{std::acos(-1.0) / 2}), "90.0deg"},
        {Value(Ratio{0.5}), "50.0%"},
        {Value(Fr{2.0}), "2.0fr"},
        {Value("say \"hi\""), "\"say \\\"hi\\\"\""},
        {Value(Bytes::from_vector({1, 2, 3})), "Bytes(3)"},
        {Value(items), "[1, \"a\"]"},
        {Value(pairs), "{\"k\": [1, \"a\"], \"n\": None}"},
        {Value(args), "[1, x: true]"},
        {Value(Func(without_scope)), "Func(plain)"},
        {Value(Type{&kind_type(ValueKind::Int)}), "Type(integer)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(value_debug(c.value), c.text);
}

} // namespace
