// Calling symbols: the accent functions and the floor and ceiling delimiters, and the
// lengths and relative lengths their size takes.
#include "call_helper.hpp"

#include "tessary/foundations/content_field.hpp"
#include "tessary/foundations/element_math_call.hpp"
#include "tessary/foundations/element_sequence.hpp"
#include "tessary/foundations/element_text.hpp"
#include "tessary/foundations/func_from_value.hpp"
#include "tessary/foundations/hash.hpp"
#include "tessary/foundations/lorem.hpp"
#include "tessary/foundations/ops.hpp"

#include <gtest/gtest.h>

namespace tessary::foundations {
namespace {

using testing::ArgList;
using testing::outcome;

Func callee(std::string_view text)
{
    auto f = symbol_to_func(Symbol::from_variants({{"", std::string(text)}}));
    EXPECT_TRUE(f.has_value()) << text;
    return f ? *f : Func(AccentElem::table);
}

Value symbol_call_pt(double points) { return Value(layout::Length{layout::AbsLength::pt(points), {}}); }

std::string field_repr(const Content& c, std::string_view name)
{
    auto v = content_field(c, name);
    return v ? value_repr(*v) : "error: " + std::string(v.error().view());
}

TEST(SymbolCall, TextsReachTheirFunctions)
{
    struct Case {
        std::string_view text;
        std::string_view function;
    } cases[] = {
        {"\u2192", "arrow"}, {"\u0307", "dot"}, {"\u22c5", "dot"}, {"\u2194", "arrow-l-r"},
        {"\u2194\ufe0e", "arrow-l-r"}, {"\u2190", "arrow-l"}, {"\u25cb", "circle"}, {"\u230a", "floor"},
        {"\u2308", "ceil"}, {"^", "hat"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(callee(c.text).name(), c.function) << c.text;
    EXPECT_EQ(symbol_to_func(Symbol::single("+")).error().view(), "symbol + is not callable");
}

TEST(SymbolCall, AccentsWrapTheirBase)
{
    Content x = content_text(Str("x"));
    auto plain = testing::call(callee("\u2192"), ArgList().pos(Value(x)));
    ASSERT_TRUE(plain.has_value());
    const Content& accent = plain->as_content();
    EXPECT_TRUE(accent.is(AccentElem::table));
    EXPECT_EQ(field_repr(accent, "accent"), "\"\\u{20d7}\"");
    EXPECT_TRUE(content_equal(content_field(accent, "base")->as_content(), x));
    EXPECT_EQ(field_repr(accent, "size"), "error: field \"size\" in accent is not known at this point");
    EXPECT_EQ(field_repr(accent, "dotless"), "error: field \"dotless\" in accent is not known at this point");

    struct Case {
        Value size;
        std::string_view shown;
    } sizes[] = {{Value(layout::Ratio{0.5}), "50% + 0pt"}, {symbol_call_pt(2), "0% + 2pt"}};
    for (const auto& c : sizes) {
        auto sized = testing::call(callee("\u2192"), ArgList().pos(Value(x)).named("size", c.size));
        ASSERT_TRUE(sized.has_value());
        EXPECT_EQ(field_repr(sized->as_content(), "size"), c.shown);
    }
    auto kept = testing::call(callee("\u2192"), ArgList().pos(Value(x)).named("dotless", Value(false)));
    EXPECT_EQ(field_repr(kept->as_content(), "dotless"), "false") << "false is stored, not left unset";
}

TEST(SymbolCall, AccentArgumentErrors)
{
    Func arrow = callee("\u2192");
    EXPECT_EQ(outcome(testing::call(arrow, ArgList())), "error: missing argument: base");
    EXPECT_EQ(outcome(testing::call(arrow, ArgList().pos(Value("a")).pos(Value("b")))), "error: unexpected argument");
    EXPECT_EQ(outcome(testing::call(arrow, ArgList().pos(Value(1)))), "error: expected content, found integer");
    EXPECT_EQ(outcome(testing::call(arrow, ArgList().pos(Value("a")).named("size", Value("big")))),
              "error: expected relative length, found string");
}

TEST(SymbolCall, FloorAndCeilDelimitTheirBody)
{
    auto floor = testing::call(callee("\u230a"), ArgList().pos(Value("x")));
    ASSERT_TRUE(floor.has_value());
    EXPECT_TRUE(floor->as_content().is(LrElem::table));
    EXPECT_EQ(value_repr(*content_field(floor->as_content(), "body")), "sequence([⌊], [x], [⌋])");
    auto ceil = testing::call(callee("\u2308"), ArgList().pos(Value("x")).named("size", Value(layout::Ratio{1.5})));
    EXPECT_EQ(field_repr(ceil->as_content(), "size"), "150% + 0pt");
    EXPECT_EQ(outcome(testing::call(callee("\u2308"), ArgList())), "error: missing argument: body");
}

TEST(LengthValues, ReprEqualityAndHash)
{
    layout::Length both{layout::AbsLength::pt(12), layout::Em(1.5)};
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
    Value rel_2pt(layout::Rel{layout::Ratio{0.0}, layout::Length{layout::AbsLength::pt(2), {}}});
    EXPECT_TRUE(ops_equal(symbol_call_pt(2), rel_2pt));
    EXPECT_TRUE(ops_equal(rel_2pt, symbol_call_pt(2)));
    EXPECT_EQ(value_hash128(symbol_call_pt(2)), value_hash128(rel_2pt)) << "equal values hash alike";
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
    EXPECT_EQ(func_from_value(Value(Type{&kind_type(ValueKind::Str)}))->name(), "str");
    EXPECT_EQ(func_from_value(Value(Symbol::single("\u2192")))->name(), "arrow");
    EXPECT_EQ(func_from_value(Value(Type{&kind_type(ValueKind::None)})).error().message().view(),
              "type none does not have a constructor");
    EXPECT_EQ(func_from_value(Value(Symbol::single("+"))).error().message().view(), "symbol + is not callable");
    EXPECT_EQ(func_from_value(Value(1)).error().message().view(), "expected function, found integer");
}

} // namespace
} // namespace tessary::foundations
