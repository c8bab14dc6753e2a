// Versions: construction, components, order, display and code form.
#include "tessary/foundations/values/version.hpp"

#include "call_helper.hpp"

#include "tessary/foundations/values/display.hpp"
#include "tessary/foundations/values/hash.hpp"
#include "tessary/foundations/values/ops.hpp"

#include <gtest/gtest.h>

namespace {

using namespace tessary;
using namespace tessary::foundations;
using namespace tessary::foundations::testing;

// Sends argument lists through the version constructor and the `at` method with call(), and
// compares the outcome, written as `ok: ...` or `error: ...`, with tables of expected texts.
// Component lookup, comparison, hashing and display are also called directly. Arrays for the
// constructor are built here, and `make` supplies finished versions to the later tests.
Array version_array_of(std::initializer_list<Value> items)
{
    Array a;
    for (const auto& v : items)
        a.push(v);
    return a;
}

// Meant for arguments the constructor accepts: the result is dereferenced even after a failed
// expectation, which only records the failure.
Version make(ArgList args)
{
    auto made = call(version_constructor, args);
    EXPECT_TRUE(made) << outcome(made);
    return made->as_version();
}

TEST(Version, Construction)
{
    // An array contributes its items in place, so (1, 2) followed by 3 gives version(1, 2, 3), and
    // an empty array adds nothing. Components run from 0 to 4294967295, the largest 32-bit
    // unsigned number; one more is too large. Inside an array only integers are accepted, which is
    // why its type error does not mention arrays.
    struct Row {
        ArgList args;
        std::string expected;
    } rows[] = {
        {ArgList(), "ok: version()"},
        {ArgList().pos(1).pos(2), "ok: version(1, 2)"},
        {ArgList().pos(version_array_of({1, 2})), "ok: version(1, 2)"},
        {ArgList().pos(version_array_of({1, 2})).pos(3), "ok: version(1, 2, 3)"},
        {ArgList().pos(Array()).pos(0), "ok: version(0)"},
        {ArgList().pos(std::int64_t{4294967295}), "ok: version(4294967295)"},
        {ArgList().pos(-1), "error: number must be at least zero"},
        {ArgList().pos(std::int64_t{4294967296}), "error: number too large"},
        {ArgList().pos(version_array_of({1, -2})), "error: number must be at least zero"},
        {ArgList().pos(version_array_of({Value("1")})), "error: expected integer, found string"},
        {ArgList().pos("1.2"), "error: expected integer or array, found string"},
        {ArgList().pos(1).named("x", 2), "error: unexpected argument: x"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(outcome(call(version_constructor, r.args)), r.expected) << r.expected;

    // Every bad component is reported, each at its own argument.
    auto bad = call(version_constructor, ArgList().pos(-1).pos(1).pos("x"));
    ASSERT_FALSE(bad);
    // The valid 1 in the middle adds no error, so the two entries must point at arguments 0 and 2.
    ASSERT_EQ(bad.error().size(), 2u);
    EXPECT_EQ(bad.error()[0].span, arg_span(0));
    EXPECT_EQ(bad.error()[1].span, arg_span(2));
}

TEST(Version, Components)
{
    const Scope& s = version_scope();
    // Pins the number of methods, so adding one to the scope means updating this test.
    ASSERT_EQ(s.size(), 1u);
    Version v123 = make(ArgList().pos(1).pos(2).pos(3));
    // Negative indices count from the end: with three components -1 is index 2 and gives 3, -3 is
    // index 0 and gives 1, and -4 lies before the start and fails. Past the end there is no error,
    // the component reads as 0.
    struct Row {
        ArgList args;
        std::string expected;
    } rows[] = {
        {ArgList().pos(Value(v123)).pos(-1), "ok: 3"},
        {ArgList().pos(Value(v123)).pos(-3), "ok: 1"},
        {ArgList().pos(Value(v123)).pos(7), "ok: 0"},
        {ArgList().pos(Value(v123)).pos(-4), "error: component index out of bounds (index: -4, len: 3)"},
        {ArgList().pos(Value(Version())).pos(0), "ok: 0"},
        {ArgList().pos(Value(v123)), "error: missing argument: index"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(outcome(call(method(s, "at"), r.args)), r.expected) << r.expected;

    EXPECT_EQ(*version_component(v123, "patch"), 3);
    Version v1 = make(ArgList().pos(1));
    EXPECT_EQ(*version_component(v1, "major"), 1);
    // Names are stricter than indices: a component that is not stored is an error here, while
    // index 1 of the same version reads as 0 below.
    EXPECT_EQ(version_component(v1, "minor").error().view(), "unknown version component");
    EXPECT_EQ(version_component(Version(), "major").error().view(), "unknown version component");
    EXPECT_EQ(version_component(v123, "build").error().view(), "unknown version component");
    EXPECT_EQ(*version_at(v1, 1), 0);
}

TEST(Version, OrderEqualityAndHash)
{
    // Builds versions straight from their components, without the constructor and its range
    // checks.
    auto v = [](std::initializer_list<std::uint32_t> c) { return Value(Version(utils::EcoVec<std::uint32_t>(c))); };
    // Components are compared as numbers from the left, so 10 against 9 settles the first row
    // before the extra component matters. Missing components count as zero, which makes 2 equal to
    // 2.0.0 and the empty version equal to 0.
    struct Row {
        Value a, b;
        std::partial_ordering order;
    } rows[] = {
        {v({1, 10}), v({1, 9, 9}), std::partial_ordering::greater},
        {v({2}), v({2, 0, 0}), std::partial_ordering::equivalent},
        {v({}), v({0}), std::partial_ordering::equivalent},
        {v({1, 2}), v({1, 2, 1}), std::partial_ordering::less},
        {v({4294967295u}), v({0, 1}), std::partial_ordering::greater},  // unsigned, not signed
    };
    for (const auto& r : rows) {
        auto order = ops_compare(r.a, r.b);
        ASSERT_TRUE(order);
        EXPECT_EQ(*order, r.order) << value_repr(r.a) << " " << value_repr(r.b);
        // Equality and hash are derived from the expected order, so the three cannot drift apart:
        // versions that differ only in trailing zeros must also hash alike.
        bool equal = r.order == std::partial_ordering::equivalent;
        EXPECT_EQ(ops_equal(r.a, r.b), equal);
        EXPECT_EQ(value_hash128(r.a) == value_hash128(r.b), equal);
    }
    EXPECT_EQ(ops_compare(v({1}), Value(1)).error().view(), "cannot compare version and integer");
}

TEST(Version, DisplayAndRepr)
{
    Version v = make(ArgList().pos(1).pos(20).pos(3));
    EXPECT_EQ(version_text(v), "1.20.3");
    EXPECT_EQ(value_display(Value(v)).text, "1.20.3");
    EXPECT_EQ(value_display(Value(v)).form, DisplayPlan::Form::Text);
    // The empty version displays as no text at all, while its code form still shows the call.
    EXPECT_EQ(version_text(Version()), "");
    EXPECT_EQ(value_repr(Value(Version())), "version()");
    EXPECT_EQ(value_repr(Value(v)), "version(1, 20, 3)");
    // Copies share the component buffer.
    Value a(v);
    Value b(a);
    // The holders are `v`, `a` and `b`. An empty version has no buffer, hence the zero on the next
    // line.
    EXPECT_EQ(v.use_count(), 3u);
    EXPECT_EQ(Version().use_count(), 0u);
}

} // namespace
