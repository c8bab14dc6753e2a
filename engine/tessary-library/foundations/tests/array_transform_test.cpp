// The array methods that call functions on items, fold, join and regroup.
#include "array_callbacks.hpp"

#include <gtest/gtest.h>

namespace {

using namespace tessary::foundations;
using namespace tessary::foundations::testing;

TEST(ArrayTransform, CallbacksAndFolds)
{
    Array three = arr({1, 2, 3});
    struct Case {
        const char* method;
        ArgList args;
        std::string expected;
    } cases[] = {
        {"map", ArgList().pos(three).pos(twice()), "ok: (2, 4, 6)"},
        {"filter", ArgList().pos(arr({1, 2, 3, 4})).pos(is_even()), "ok: (2, 4)"},
        {"filter", ArgList().pos(arr({1, 2})).pos(identity()), "error: expected boolean, found integer"},
        {"find", ArgList().pos(three).pos(is_even()), "ok: 2"},
        {"find", ArgList().pos(arr({1, 3})).pos(is_even()), "ok: none"},
        {"find", ArgList().pos(arr({1, 2})).pos(one()), "error: expected boolean, found integer"},
        {"position", ArgList().pos(three).pos(is_even()), "ok: 1"},
        {"position", ArgList().pos(Array()).pos(is_even()), "ok: none"},
        {"any", ArgList().pos(Array()).pos(always(true)), "ok: false"},
        {"all", ArgList().pos(Array()).pos(always(false)), "ok: true"},
        {"all", ArgList().pos(arr({2, 4})).pos(is_even()), "ok: true"},
        {"fold", ArgList().pos(three).pos(10).pos(add()), "ok: 16"},
        {"fold", ArgList().pos(three).pos(10), "error: missing argument: folder"},
        {"fold", ArgList().pos(three).pos(10).pos(1), "error: expected function, found integer"},
        {"reduce", ArgList().pos(three).pos(add()), "ok: 6"},
        {"reduce", ArgList().pos(Array()).pos(add()), "ok: none"},
        {"sum", ArgList().pos(three), "ok: 6"},
        {"sum", ArgList().pos(Array()), "error: cannot calculate sum of empty array with no default"},
        {"sum", ArgList().pos(Array()).named("default", 0), "ok: 0"},
        {"sum", ArgList().pos(arr({1, 2})).named("default", 10), "ok: 3"},
        {"sum", ArgList().pos(arr({1, "a"})), "error: cannot add integer and string"},
        {"product", ArgList().pos(arr({2, 3, 4})), "ok: 24"},
        {"product", ArgList().pos(Array()), "error: cannot calculate product of empty array with no default"},
        {"map", ArgList().pos(three).pos(panics()), "error: panicked with: \"boom\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(call_array(c.method, c.args)), c.expected) << c.method << " " << c.expected;

    // A test that is no boolean fails at the function, a message of the method at the call.
    EXPECT_EQ(call_array("find", ArgList().pos(three).pos(one())).error()[0].span, arg_span(1));
    Func placed(*one().native(), arg_span(7));
    EXPECT_EQ(call_array("filter", ArgList().pos(three).pos(placed)).error()[0].span, arg_span(7));
    EXPECT_EQ(call_array("sum", ArgList().pos(Array())).error()[0].span, call_span);
}

TEST(ArrayTransform, CallbacksStopAtTheDecidingItem)
{
    struct Case {
        const char* method;
        Func test;
        int calls;
        std::string expected;
    } cases[] = {
        {"any", is_two(), 2, "ok: true"},      // never asks about 3
        {"all", is_two(), 1, "ok: false"},
        {"find", is_two(), 2, "ok: 2"},
        {"map", panics(), 1, "error: panicked with: \"boom\""},
        {"fold", panics(), 1, "error: panicked with: \"boom\""},
    };
    for (auto& c : cases) {
        callback_calls() = 0;
        ArgList args = ArgList().pos(arr({1, 2, 3}));
        if (std::string_view(c.method) == "fold")
            args.pos(0);
        EXPECT_EQ(outcome(call_array(c.method, args.pos(c.test))), c.expected) << c.method;
        EXPECT_EQ(callback_calls(), c.calls) << c.method;
    }
    callback_calls() = 0;
    EXPECT_EQ(outcome(call_array("map", ArgList().pos(Array()).pos(panics()))), "ok: ()");
    EXPECT_EQ(callback_calls(), 0);
}

TEST(ArrayTransform, JoinIntersperseAndRegrouping)
{
    Array abc = arr({"a", "b", "c"});
    Array five = arr({1, 2, 3, 4, 5});
    struct Case {
        const char* method;
        ArgList args;
        std::string expected;
    } cases[] = {
        {"join", ArgList().pos(abc).pos(", ").named("last", " and "), "ok: \"a, b and c\""},
        {"join", ArgList().pos(abc).named("last", "-"), "ok: \"ab-c\""},
        {"join", ArgList().pos(arr({"a"})).pos(", "), "ok: \"a\""},
        {"join", ArgList().pos(Array()), "ok: none"},
        {"join", ArgList().pos(Array()).named("default", "x"), "ok: \"x\""},
        {"join", ArgList().pos(abc).pos(Value()), "ok: \"abc\""},
        {"join", ArgList().pos(abc).named("last", Value()), "ok: \"abc\""},
        {"join", ArgList().pos(arr({arr({1}), arr({2})})), "ok: (1, 2)"},
        {"join", ArgList().pos(arr({"a", 1})), "error: cannot join string with integer"},
        {"intersperse", ArgList().pos(arr({1, 2, 3})).pos(0), "ok: (1, 0, 2, 0, 3)"},
        {"intersperse", ArgList().pos(Array()).pos(0), "ok: ()"},
        {"zip", ArgList().pos(arr({1, 2, 3})).pos(arr({4, 5})), "ok: ((1, 4), (2, 5))"},
        {"zip", ArgList().pos(arr({1, 2})), "ok: ((1,), (2,))"},
        {"zip", ArgList().pos(arr({1, 2})).pos(arr({3, 4})).pos(arr({5})), "ok: ((1, 3, 5),)"},
        {"zip", ArgList().pos(arr({1, 2})).pos(arr({3})).named("exact", true),
         "error: second array has different length (1) from first array (2)"},
        {"zip", ArgList().pos(arr({1})).pos(arr({2})).named("strict", true), "error: unexpected argument: strict"},
        {"zip", ArgList().pos(arr({1})).pos(2), "error: expected array, found integer"},
        {"windows", ArgList().pos(arr({1, 2, 3, 4})).pos(2), "ok: ((1, 2), (2, 3), (3, 4))"},
        {"windows", ArgList().pos(arr({1})).pos(2), "ok: ()"},
        {"windows", ArgList().pos(arr({1, 2})).pos(0), "error: number must be positive"},
        {"chunks", ArgList().pos(arr({1, 2})).pos(-1), "error: number must be positive"},
        {"chunks", ArgList().pos(five).pos(2), "ok: ((1, 2), (3, 4), (5,))"},
        {"chunks", ArgList().pos(five).pos(2).named("exact", true), "ok: ((1, 2), (3, 4))"},
        {"chunks", ArgList().pos(arr({1})).pos(2).named("exact", true), "ok: ()"},
        {"chunks", ArgList().pos(Array()).pos(3), "ok: ()"},
        {"split", ArgList().pos(arr({1, 0, 2, 0})).pos(0), "ok: ((1,), (2,), ())"},
        {"split", ArgList().pos(arr({0, 0})).pos(0), "ok: ((), (), ())"},
        {"split", ArgList().pos(Array()).pos(0), "ok: ((),)"},
        {"split", ArgList().pos(arr({1, 2.0, 3})).pos(2), "ok: ((1,), (3,))"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(call_array(c.method, c.args)), c.expected) << c.method << " " << c.expected;
}

TEST(ArrayTransform, ZipLengthErrorsSitAtEachOffendingArray)
{
    auto one_other = call_array("zip", ArgList().pos(arr({1, 2})).pos(arr({3})).named("exact", true));
    ASSERT_FALSE(one_other);
    EXPECT_EQ(one_other.error()[0].span, arg_span(1));

    auto several =
        call_array("zip", ArgList().pos(arr({1, 2})).pos(arr({3})).pos(arr({4, 5})).pos(arr({4, 5, 6}))
                              .named("exact", true));
    ASSERT_FALSE(several);
    ASSERT_EQ(several.error().size(), 2u);
    EXPECT_EQ(several.error()[0].message.view(), "array has different length (1) from first array (2)");
    EXPECT_EQ(several.error()[0].span, arg_span(1));
    EXPECT_EQ(several.error()[1].message.view(), "array has different length (3) from first array (2)");
    EXPECT_EQ(several.error()[1].span, arg_span(3));
}

} // namespace
