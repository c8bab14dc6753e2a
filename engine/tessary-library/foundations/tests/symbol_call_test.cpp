// The lengths and relative lengths a called symbol's size takes, and the functions values
// stand for.
#include "call_helper.hpp"

#include "tessary/foundations/content/content_field.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/calls/func_from_value.hpp"
#include "tessary/foundations/values/hash.hpp"
#include "tessary/foundations/calls/lorem.hpp"
#include "tessary/foundations/values/ops.hpp"

#include <gtest/gtest.h>

namespace tessary::foundations {
namespace {

// Checks how lengths and relative lengths print, compare and hash as values, and what
// func_from_value makes of functions, types, symbols and plain values. The helper here builds a
// length with no em part, which the first test sets against em, mixed and relative lengths.
Value symbol_call_pt(double points) { return Value(layout::Length{layout::AbsLength::pt(points), {}}); }

TEST(LengthValues, ReprEqualityAndHash)
{
    layout::Length both{layout::AbsLength::pt(12), layout::Em(1.5)};
    // A plain length leaves out a part that is zero, and prints 0pt when both are. A relative
    // length prints its ratio and its length even when the length is zero; the ratio is rounded to
    // two decimals, so 0.123456 becomes 12.35%.
    struct Case {
        Value value;
        std::string_view repr;
    } cases[] = {
        {symbol_call_pt(12), "12pt"},
        {Value(layout::Length{{}, layout::Em(1.5)}), "1.5em"},
        {Value(both), "12pt + 1.5em"},
        {Value(layout::Length{}), "0pt"},
        {Value(layout::Rel{layout::Ratio{0.123456}, {}}), "12.35% + 0pt"},
        {Value(layout::Rel{layout::Ratio{0.5}, both}), "50% + 12pt + 1.5em"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(value_repr(c.value), c.repr);
    // With a zero ratio only the 2pt length is left, so this equals a plain length of 2pt from
    // either side.
    Value rel_2pt(layout::Rel{layout::Ratio{0.0}, layout::Length{layout::AbsLength::pt(2), {}}});
    EXPECT_TRUE(ops_equal(symbol_call_pt(2), rel_2pt));
    EXPECT_TRUE(ops_equal(rel_2pt, symbol_call_pt(2)));
    EXPECT_EQ(value_hash128(symbol_call_pt(2)), value_hash128(rel_2pt)) << "equal values hash alike";
    // The length parts match here, so the ratio of 0.1 alone makes the values differ.
    EXPECT_FALSE(ops_equal(symbol_call_pt(2), Value(layout::Rel{layout::Ratio{0.1}, layout::Length{layout::AbsLength::pt(2), {}}})));
    EXPECT_FALSE(ops_equal(symbol_call_pt(2), symbol_call_pt(3)));
}

} // namespace
} // namespace tessary::foundations

namespace tessary::foundations {
namespace {

TEST(FuncFromValue, FunctionsTypesAndSymbols)
{
    EXPECT_EQ(func_from_value(Value(Func(lorem_function)))->name(), "lorem");
    // A type stands for its constructor, which carries the type's name; the none type has no
    // constructor and gives an error instead.
    EXPECT_EQ(func_from_value(Value(Type{&kind_type(ValueKind::Str)}))->name(), "str");
    EXPECT_EQ(func_from_value(Value(Type{&kind_type(ValueKind::None)})).error().message().view(),
              "type none does not have a constructor");
    EXPECT_EQ(func_from_value(Value(Symbol::single("+"))).error().message().view(), "symbol + is not callable");
    EXPECT_EQ(func_from_value(Value(1)).error().message().view(), "expected function, found integer");
}

} // namespace
} // namespace tessary::foundations
