// Label values: the constructor, the representation and equality.
#include "tessary/foundations/values/hash.hpp"
#include "tessary/foundations/values/label.hpp"
#include "tessary/foundations/values/ops.hpp"
#include "tessary/foundations/values/str_type.hpp"
#include "tessary/foundations/values/value_debug.hpp"

#include "call_helper.hpp"

#include <gtest/gtest.h>

namespace {

using namespace tessary;
using namespace tessary::foundations;
using namespace tessary::foundations::testing;

// A name made of letters, digits and the marks `:` and `.` is shown in angle brackets, even when
// it starts with a digit. One with spaces or quotes is shown as a `label(...)` call with the
// quotes escaped.
TEST(Label, ConstructorTable)
{
    struct Case {
        Value input;
        std::string expected;
    } cases[] = {
        {Value("intro"), "ok: <intro>"},
        {Value("sec:intro.1"), "ok: <sec:intro.1>"},
        {Value("1st"), "ok: <1st>"},
        {Value("hello world!"), "ok: label(\"hello world!\")"},
        {Value("say \"hi\""), "ok: label(\"say \\\"hi\\\"\")"},
        {Value(""), "error: label name must not be empty"},
        {Value(5), "error: expected string, found integer"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(call(label_constructor, ArgList().pos(c.input))), c.expected) << value_repr(c.input);
    EXPECT_EQ(outcome(call(label_constructor, ArgList())), "error: missing argument: name");
}

// The empty name is reported at the whole call, while a bad string given to the integer
// constructor is reported at its argument.
TEST(Label, EmptyNameFailsAtTheCall)
{
    auto result = call(label_constructor, ArgList().pos(Value("")));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error()[0].span, call_span);
}

TEST(Label, EqualityAndHashFollowTheName)
{
    // A long name with spaces goes to the process-wide table, a short one stays inline;
    // both compare by text.
    for (std::string_view name : {"a name with spaces, and punctuation!", "intro"}) {
        // Two separate calls build the label twice, so equality and hash cannot pass merely
        // because one value was copied.
        auto a = call(label_constructor, ArgList().pos(Value(Str(name))));
        auto b = call(label_constructor, ArgList().pos(Value(Str(name))));
        ASSERT_TRUE(a && b);
        EXPECT_TRUE(ops_equal(*a, *b)) << name;
        EXPECT_EQ(value_hash128(*a), value_hash128(*b)) << name;
        EXPECT_EQ(label_name(a->as_label()), name);
    }
    // What the label syntax <intro> makes: the interned name.
    EXPECT_TRUE(ops_equal(Value(Label{utils::pico_intern("intro")}),
                          *call(label_constructor, ArgList().pos(Value("intro")))));
    // `label_new` returns a result that is dereferenced unchecked here, which is fine only for
    // names that are not empty.
    EXPECT_FALSE(ops_equal(Value(*label_new("a")), Value(*label_new("b"))));
    // A label and a string with the same text are different values, as their kinds differ.
    EXPECT_FALSE(ops_equal(Value(*label_new("a")), Value("a")));
    EXPECT_NE(value_hash128(Value(*label_new("a"))), value_hash128(Value(*label_new("b"))));
    EXPECT_EQ(value_debug(Value(*label_new("a b"))), "Label(\"a b\")");
}

// Casting a label to `Label` keeps its name, and the string constructor gives the bare name: `my
// label` comes out without the `label(...)` wrapping its representation has.
TEST(Label, ConvertsToItsNameAsAString)
{
    auto cast = cast_value<Label>(Value(*label_new("intro")));
    ASSERT_TRUE(cast);
    EXPECT_EQ(label_name(*cast), "intro");

    auto result = call(str_constructor, ArgList().pos(Value(*label_new("my label"))));
    EXPECT_EQ(outcome(result), "ok: \"my label\"");
}

} // namespace
