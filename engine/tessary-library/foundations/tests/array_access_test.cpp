// The array type: construction, access, mutation, copy-on-write, range and deep nesting.
#include "array_callbacks.hpp"

#include "tessary/foundations/casts/array_list_cast.hpp"
#include "tessary/foundations/values/array_place.hpp"
#include "tessary/foundations/values/hash.hpp"
#include "tessary/foundations/values/limits.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace tessary::foundations;
using namespace tessary::foundations::testing;
namespace diag = tessary::diag;
namespace utils = tessary::utils;

constexpr std::int64_t array_access_i64_max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t array_access_i64_min = std::numeric_limits<std::int64_t>::min();

TEST(Array, ScopeBindsTheMethodsInTheirOrder)
{
    const char* names[] = {"len", "first", "last", "at", "push", "pop", "insert", "remove", "slice", "contains",
                           "find", "position", "range", "filter", "map", "enumerate", "zip", "fold", "sum",
                           "product", "any", "all", "flatten", "rev", "split", "join", "intersperse", "chunks",
                           "windows", "sorted", "dedup", "to-dict", "reduce"};
    const Scope& scope = array_scope();
    ASSERT_EQ(scope.size(), std::size(names));
    for (std::size_t i = 0; i < scope.size(); ++i)
        EXPECT_EQ(scope.name_at(i).view(), names[i]);
    const TypeTable& type = kind_type(ValueKind::Array);
    EXPECT_EQ(type.constructor, &array_constructor);
    EXPECT_EQ(&type.scope(), &scope);
}

TEST(Array, ConstructorTakesArraysAndBytes)
{
    Array three = arr({1, 2, 3});
    auto same = call(array_constructor, ArgList().pos(three));
    ASSERT_TRUE(same);
    EXPECT_TRUE(same->as_array().vec().shares_buffer_with(three.vec()));
    EXPECT_EQ(outcome(call(array_constructor, ArgList().pos(Bytes::from_vector({1, 255})))), "ok: (1, 255)");
    EXPECT_EQ(outcome(call(array_constructor, ArgList().pos(1))),
              "error: expected array, bytes, or version, found integer");
    EXPECT_EQ(outcome(call(array_constructor, ArgList())), "error: missing argument: value");
    // 32 bytes a value: a large buffer would take 32 times its size.
    std::vector<std::uint8_t> big(max_array_len + 1);
    EXPECT_EQ(outcome(call(array_constructor, ArgList().pos(Bytes::from_vector(std::move(big))))),
              "error: number too large");
}

TEST(Array, AccessAndMutationMethods)
{
    Array a = arr({1, 2, 3});
    Array four = arr({1, 2, 3, 4});
    struct Case {
        const char* method;
        ArgList args;
        std::string expected;
    } cases[] = {
        {"len", ArgList().pos(a), "ok: 3"},
        {"len", ArgList().pos(Array()), "ok: 0"},
        {"first", ArgList().pos(a).named("default", 9), "ok: 1"},
        {"last", ArgList().pos(a), "ok: 3"},
        {"first", ArgList().pos(Array()), "error: array is empty"},
        {"last", ArgList().pos(Array()).named("default", Value()), "ok: none"},
        {"at", ArgList().pos(a).pos(-1), "ok: 3"},
        {"at", ArgList().pos(a).pos(3),
         "error: array index out of bounds (index: 3, len: 3) and no default value was specified"},
        {"at", ArgList().pos(a).pos(-4),
         "error: array index out of bounds (index: -4, len: 3) and no default value was specified"},
        {"at", ArgList().pos(a).pos(array_access_i64_min),
         "error: array index out of bounds (index: -9223372036854775808, len: 3) and no default value was "
         "specified"},
        {"at", ArgList().pos(a).pos(5).named("default", 0), "ok: 0"},
        {"at", ArgList().pos(a), "error: missing argument: index"},
        {"at", ArgList().pos(a).pos("x"), "error: expected integer, found string"},
        {"at", ArgList().pos(a).pos(0).named("fallback", 1), "error: unexpected argument: fallback"},
        {"push", ArgList().pos(a).pos(4), "ok: none"},
        {"pop", ArgList().pos(a), "ok: 3"},
        {"pop", ArgList().pos(Array()), "error: array is empty"},
        {"insert", ArgList().pos(a).pos(3).pos(4), "ok: none"},
        {"insert", ArgList().pos(a).pos(4).pos(0), "error: array index out of bounds (index: 4, len: 3)"},
        {"insert", ArgList().pos(a).pos(-4).pos(0), "error: array index out of bounds (index: -4, len: 3)"},
        {"remove", ArgList().pos(a).pos(-1), "ok: 3"},
        {"remove", ArgList().pos(arr({1, 2})).pos(2).named("default", 7), "ok: 7"},
        {"remove", ArgList().pos(arr({1, 2})).pos(2),
         "error: array index out of bounds (index: 2, len: 2) and no default value was specified"},
        {"slice", ArgList().pos(four).pos(1), "ok: (2, 3, 4)"},
        {"slice", ArgList().pos(four).pos(-2), "ok: (3, 4)"},
        {"slice", ArgList().pos(four).pos(1).named("count", 2), "ok: (2, 3)"},
        {"slice", ArgList().pos(four).pos(3).pos(1), "ok: ()"},
        {"slice", ArgList().pos(four).pos(1).pos(3).named("count", 1), "ok: (2, 3)"},  // end wins
        {"slice", ArgList().pos(four).pos(1).pos(Value()).named("count", 1), "ok: (2,)"},  // none is absent
        {"slice", ArgList().pos(four).pos(4), "ok: ()"},
        {"slice", ArgList().pos(four).pos(5), "error: array index out of bounds (index: 5, len: 4)"},
        {"slice", ArgList().pos(four).pos(2).named("count", 5), "error: array index out of bounds (index: 7, len: 4)"},
        {"slice", ArgList().pos(four).pos(2).named("count", array_access_i64_max),
         "error: array index out of bounds (index: 9223372036854775809, len: 4)"},
        {"slice", ArgList().pos(four).pos(0).pos(-5), "error: array index out of bounds (index: -5, len: 4)"},
        {"contains", ArgList().pos(a).pos(2.0), "ok: true"},
        {"contains", ArgList().pos(a).pos("2"), "ok: false"},
        {"enumerate", ArgList().pos(arr({"a", "b"})), "ok: ((0, \"a\"), (1, \"b\"))"},
        {"enumerate", ArgList().pos(arr({1, 2})).named("start", 5), "ok: ((5, 1), (6, 2))"},
        {"enumerate", ArgList().pos(arr({1})).named("start", array_access_i64_max), "ok: ((9223372036854775807, 1),)"},
        {"enumerate", ArgList().pos(arr({1, 2})).named("start", array_access_i64_max), "error: array index is too large"},
        {"rev", ArgList().pos(a), "ok: (3, 2, 1)"},
        {"flatten", ArgList().pos(arr({arr({1, arr({2})}), 3})), "ok: (1, 2, 3)"},
        {"flatten", ArgList().pos(arr({1, Array(), 2})), "ok: (1, 2)"},
        {"to-dict", ArgList().pos(arr({arr({"a", 1}), arr({"b", 2}), arr({"a", 3})})), "ok: (a: 3, b: 2)"},
        {"to-dict", ArgList().pos(arr({arr({"a", 1, 2})})), "error: expected pairs of length 2, found length 3"},
        {"to-dict", ArgList().pos(arr({1})), "error: expected (str, any) pairs, found integer"},
        {"to-dict", ArgList().pos(arr({arr({1, "a"})})), "error: expected key of type str, found integer"},
        {"len", ArgList().pos(1), "error: expected array, found integer"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(call_array(c.method, c.args)), c.expected) << c.method << " " << c.expected;

    // Operation failures are reported at the call, argument failures at the argument.
    EXPECT_EQ(call_array("pop", ArgList().pos(Array())).error()[0].span, call_span);
    EXPECT_EQ(call_array("at", ArgList().pos(a).pos("x")).error()[0].span, arg_span(1));
}

TEST(Array, ThePlacesChangeOnlyTheirOwnCopy)
{
    Array a = arr({1, 2});
    Array b = a;  // `let b = a`
    array_push(a, 3);
    EXPECT_EQ(value_repr(a), "(1, 2, 3)");
    EXPECT_EQ(value_repr(b), "(1, 2)");

    // Each change through a place unshares first; the other copy keeps its items.
    struct Case {
        const char* name;
        void (*change)(Array&);
        std::string expected;
    } cases[] = {
        {"pop", [](Array& p) { (void)array_pop(p); }, "(1, 2)"},
        {"insert", [](Array& p) { ASSERT_TRUE(array_insert(p, 0, 0)); }, "(0, 1, 2, 3)"},
        {"remove", [](Array& p) { ASSERT_TRUE(array_remove(p, 1, std::nullopt)); }, "(1, 3)"},
        {"at_mut", [](Array& p) { **array_at_mut(p, -1) = Value(9); }, "(1, 2, 9)"},
        {"first_mut", [](Array& p) { **array_first_mut(p) = Value(9); }, "(9, 2, 3)"},
        {"last_mut", [](Array& p) { **array_last_mut(p) = Value(9); }, "(1, 2, 9)"},
    };
    for (const auto& c : cases) {
        Array place = arr({1, 2, 3});
        Array other = place;
        c.change(place);
        EXPECT_EQ(value_repr(place), c.expected) << c.name;
        EXPECT_EQ(value_repr(other), "(1, 2, 3)") << c.name;
    }

    // Failures leave the place as it was; item places have no default.
    Array place = arr({1, 2, 3});
    EXPECT_EQ(array_insert(place, 4, 0).error().view(), "array index out of bounds (index: 4, len: 3)");
    EXPECT_EQ(array_at_mut(place, 3).error().view(), "array index out of bounds (index: 3, len: 3)");
    EXPECT_EQ(value_repr(place), "(1, 2, 3)");
    Array empty;
    EXPECT_EQ(array_first_mut(empty).error().view(), "array is empty");
    EXPECT_EQ(array_last_mut(empty).error().view(), "array is empty");
    EXPECT_EQ(array_pop(empty).error().view(), "array is empty");

    // Called as plain functions, the mutating methods change their own copy only.
    Array kept = arr({1, 2});
    for (const char* name : {"push", "pop", "insert", "remove"}) {
        ArgList args = ArgList().pos(kept);
        if (std::string_view(name) == "push")
            args.pos(3);
        if (std::string_view(name) == "insert")
            args.pos(0).pos(3);
        if (std::string_view(name) == "remove")
            args.pos(0);
        ASSERT_TRUE(call_array(name, args)) << name;
        EXPECT_EQ(value_repr(kept), "(1, 2)") << name;
    }
}

TEST(Array, ConcatenationAndListConversions)
{
    Array a = arr({1, 2});
    Array b = arr({3});
    auto sum = ops_add(Value(a), Value(b));
    ASSERT_TRUE(sum);
    EXPECT_EQ(value_repr(*sum), "(1, 2, 3)");
    EXPECT_EQ(value_repr(a), "(1, 2)");  // the operands keep their items
    EXPECT_EQ(value_repr(array_concat(Array(), b)), "(3,)");
    Array pair = array_collect(Value(1), Value("x"));
    EXPECT_EQ(value_repr(pair), "(1, \"x\")");
    EXPECT_EQ(value_repr(array_from_slice(pair.items().subspan(1))), "(\"x\",)");

    auto ints = cast_value<std::vector<std::int64_t>>(Value(arr({1, 2})));
    ASSERT_TRUE(ints);
    EXPECT_EQ(*ints, (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(cast_value<std::vector<std::int64_t>>(Value(arr({1, "a", 2.5}))).error().message().view(),
              "expected integer, found string");
    EXPECT_EQ(cast_value<std::vector<std::int64_t>>(Value(1)).error().message().view(),
              "expected array, found integer");

    auto one = cast_value<OneOrMultiple<Str>>(Value("a"));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->items.size(), 1u);
    auto several = cast_value<OneOrMultiple<Str>>(Value(arr({"a", "b"})));
    ASSERT_TRUE(several);
    EXPECT_EQ(several->items.size(), 2u);
    EXPECT_EQ(cast_value<OneOrMultiple<Str>>(Value(arr({"a", 1}))).error().message().view(),
              "expected string, found integer");
    EXPECT_EQ(cast_value<OneOrMultiple<Str>>(Value(1)).error().message().view(),
              "expected string or array, found integer");
}

TEST(Array, Range)
{
    Func range = array_method("range");
    EXPECT_EQ(&array_range_fn, range.native());
    struct Case {
        ArgList args;
        std::string expected;
    } cases[] = {
        {ArgList().pos(3), "ok: (0, 1, 2)"},
        {ArgList().pos(1).pos(6).named("step", 2), "ok: (1, 3, 5)"},
        {ArgList().pos(5).pos(1).named("step", -2), "ok: (5, 3)"},
        {ArgList().pos(5).pos(1), "ok: ()"},
        {ArgList().pos(-2), "ok: ()"},
        {ArgList().pos(0).pos(3).named("step", 0), "error: number must not be zero"},
        {ArgList(), "error: missing argument: end"},
        {ArgList().named("end", 3), "error: the argument `end` is positional"},
        {ArgList().pos(1).pos(2).pos(3), "error: unexpected argument"},
        // Steps that would pass the ends of the integers stop at the last value before `end`.
        {ArgList().pos(array_access_i64_max - 3).pos(array_access_i64_max).named("step", 2), "ok: (9223372036854775804, 9223372036854775806)"},
        {ArgList().pos(array_access_i64_min + 1).pos(array_access_i64_min).named("step", array_access_i64_min), "ok: (-9223372036854775807,)"},
        {ArgList().pos(array_access_i64_min).pos(array_access_i64_max).named("step", array_access_i64_max),
         "ok: (-9223372036854775808, -1, 9223372036854775806)"},
        {ArgList().pos(-1).pos(array_access_i64_max).named("step", array_access_i64_max), "ok: (-1, 9223372036854775806)"},
        // Sizes beyond the cap fail before anything is allocated.
        {ArgList().pos(array_access_i64_min).pos(array_access_i64_max), "error: number too large"},
        {ArgList().pos(array_access_i64_max).pos(array_access_i64_min).named("step", -1), "error: number too large"},
        {ArgList().pos(static_cast<std::int64_t>(max_array_len) + 1), "error: number too large"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(call(range, c.args)), c.expected) << c.expected;
}

TEST(Array, SizeComputationsStopAtTheCap)
{
    // A shared item repeated: cheap to build, huge when flattened (here against a
    // smaller cap, to keep the test quick).
    Array block = *array_range(0, 100, 1);
    Array wide = arr({block, 1, block});
    EXPECT_EQ(array_flatten(wide, 201).value().size(), 201u);
    EXPECT_EQ(array_flatten(wide, 200).error().view(), "number too large");
    EXPECT_EQ(array_flatten(arr({1, block}), 100).error().view(), "number too large");
    // Overlapping windows: n items give up to n^2/4 values.
    Array many = *array_range(0, 20000, 1);
    EXPECT_EQ(outcome(call_array("windows", ArgList().pos(many).pos(10000))), "error: number too large");
}

// Arrays nested 200 000 levels deep, one item each: far beyond any call stack.
Value nested(std::size_t depth, Value leaf)
{
    Value v = std::move(leaf);
    for (std::size_t i = 0; i < depth; ++i)
        v = Value(Array(utils::EcoVec<Value>{std::move(v)}));
    return v;
}

TEST(Array, DeepNestingNeverRecurses)
{
    constexpr std::size_t depth = 200'000;  // some 30 MB of frames for a recursive walk
    Value a = nested(depth, Value(1));
    Value b = nested(depth, Value(1.0));
    Value c = nested(depth, Value(2));
    EXPECT_TRUE(ops_equal(a, b));
    EXPECT_FALSE(ops_equal(a, c));
    auto order = ops_compare(a, c);
    ASSERT_TRUE(order);
    EXPECT_EQ(*order, std::partial_ordering::less);
    // At equal items the shorter array comes first, at every depth.
    EXPECT_EQ(ops_compare(nested(depth, Value(arr({1, 2}))), nested(depth, Value(arr({1})))).value(),
              std::partial_ordering::greater);
    EXPECT_EQ(ops_compare(nested(depth, Value(arr({1, "a"}))), nested(depth, Value(arr({1, 2})))).error().view(),
              "cannot compare string and integer");
    // Hashes follow equality: an integer leaf hashes as the equal float.
    EXPECT_EQ(value_hash128(a), value_hash128(b));
    EXPECT_NE(value_hash128(a), value_hash128(c));
    EXPECT_NE(value_hash128(nested(2, Value(1))), value_hash128(nested(1, Value(1))));
    // The representation stops at a fixed depth.
    std::string text = value_repr(a);
    EXPECT_LT(text.size(), 20000u);
    EXPECT_NE(text.find("(..,)"), std::string::npos);
    EXPECT_EQ(value_repr(nested(3, Value(1))), "(((1,),),)");
    auto flat = call_array("flatten", ArgList().pos(a));
    ASSERT_TRUE(flat);
    EXPECT_EQ(value_repr(*flat), "(1,)");
    // a, b and c are released here, level after level.
}

} // namespace
