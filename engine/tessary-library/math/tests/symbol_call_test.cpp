// symbol_call_test.cpp - calling symbols: the accent functions and the floor and ceiling
// delimiters that the math library provides to symbol calls.
#include "tessary/math/accent_elem.hpp"
#include "tessary/math/lr_elem.hpp"

#include "call_helper.hpp"

#include "tessary/foundations/content/content_field.hpp"
#include "tessary/foundations/elements/element_math_call.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/calls/func_from_value.hpp"

#include <gtest/gtest.h>

namespace tessary::math {
namespace {

namespace fnd = tessary::foundations;
using fnd::Content;
using fnd::Func;
using fnd::Str;
using fnd::Symbol;
using fnd::Value;
using fnd::testing::ArgList;
using fnd::testing::outcome;

// Symbol calls reach the math library's functions once it has provided them, as the
// standard library does when it is built.
Func callee(std::string_view text)
{
    // Done on every lookup, so each test works alone and in any order; installing again must
    // therefore do no harm.
    install_math_symbol_functions();
    // The text is one variant and may span several code points, as with the arrow followed by a
    // variation selector.
    auto f = fnd::symbol_to_func(Symbol::from_variants({{"", std::string(text)}}));
    EXPECT_TRUE(f.has_value()) << text;
    // An ASSERT cannot be used in a function that returns a value, so a failed lookup is recorded
    // above and the accent function is returned just to let the test go on.
    return f ? *f : Func(AccentElem::table);
}

// A length with an absolute part in points and no em part.
Value symbol_call_pt(double points) { return Value(layout::Length{layout::AbsLength::pt(points), {}}); }

// Reads only what the element itself stores. No styles are passed, so an unset field gives an
// error here and not its default.
std::string field_repr(const Content& c, std::string_view name)
{
    auto v = fnd::content_field(c, name);
    return v ? fnd::value_repr(*v) : "error: " + std::string(v.error().view());
}

// Several texts can share one function: the combining dot U+0307 and the dot operator U+22C5 both
// reach dot, and the double arrow is found with or without the selector U+FE0E.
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
    // A symbol with no function of its own gives an error that names it.
    EXPECT_EQ(fnd::symbol_to_func(Symbol::single("+")).error().view(), "symbol + is not callable");
}

TEST(SymbolCall, AccentsWrapTheirBase)
{
    Content x = fnd::content_text(Str("x"));
    auto plain = fnd::testing::call(callee("\u2192"), ArgList().pos(Value(x)));
    ASSERT_TRUE(plain.has_value());
    const Content& accent = plain->as_content();
    EXPECT_TRUE(accent.is(AccentElem::table));
    // The element stores the combining mark U+20D7, not the arrow U+2192 that was called.
    EXPECT_EQ(field_repr(accent, "accent"), "\"\\u{20d7}\"");
    EXPECT_TRUE(fnd::content_equal(fnd::content_field(accent, "base")->as_content(), x));
    // Optional arguments that were not given stay unset on the element, so that a set rule can
    // still supply them.
    EXPECT_EQ(field_repr(accent, "size"), "error: field \"size\" in accent is not known at this point");
    EXPECT_EQ(field_repr(accent, "dotless"), "error: field \"dotless\" in accent is not known at this point");

    // Size is a relative length, so a bare ratio gains a zero length and a bare length a zero
    // ratio.
    struct Case {
        Value size;
        std::string_view shown;
    } sizes[] = {{Value(layout::Ratio{0.5}), "50% + 0pt"}, {symbol_call_pt(2), "0% + 2pt"}};
    for (const auto& c : sizes) {
        auto sized = fnd::testing::call(callee("\u2192"), ArgList().pos(Value(x)).named("size", c.size));
        ASSERT_TRUE(sized.has_value());
        EXPECT_EQ(field_repr(sized->as_content(), "size"), c.shown);
    }
    auto kept = fnd::testing::call(callee("\u2192"), ArgList().pos(Value(x)).named("dotless", Value(false)));
    EXPECT_EQ(field_repr(kept->as_content(), "dotless"), "false") << "false is stored, not left unset";
}

// A string is accepted as content, which is why "a" serves as a valid base while the integer 1 is
// refused. A second positional argument is left over and reported as unexpected.
TEST(SymbolCall, AccentArgumentErrors)
{
    Func arrow = callee("\u2192");
    EXPECT_EQ(outcome(fnd::testing::call(arrow, ArgList())), "error: missing argument: base");
    EXPECT_EQ(outcome(fnd::testing::call(arrow, ArgList().pos(Value("a")).pos(Value("b")))), "error: unexpected argument");
    EXPECT_EQ(outcome(fnd::testing::call(arrow, ArgList().pos(Value(1)))), "error: expected content, found integer");
    EXPECT_EQ(outcome(fnd::testing::call(arrow, ArgList().pos(Value("a")).named("size", Value("big")))),
              "error: expected relative length, found string");
}

TEST(SymbolCall, FloorAndCeilDelimitTheirBody)
{
    auto floor = fnd::testing::call(callee("\u230a"), ArgList().pos(Value("x")));
    ASSERT_TRUE(floor.has_value());
    EXPECT_TRUE(floor->as_content().is(LrElem::table));
    // Both delimiters become part of the body, one on each side of the argument, so the lr element
    // holds a single sequence of three pieces.
    EXPECT_EQ(fnd::value_repr(*fnd::content_field(floor->as_content(), "body")), "sequence([⌊], [x], [⌋])");
    auto ceil = fnd::testing::call(callee("\u2308"), ArgList().pos(Value("x")).named("size", Value(layout::Ratio{1.5})));
    // The named size is passed through to the lr element, where the ratio 1.5 reads as 150% with a
    // zero length.
    EXPECT_EQ(field_repr(ceil->as_content(), "size"), "150% + 0pt");
    EXPECT_EQ(outcome(fnd::testing::call(callee("\u2308"), ArgList())), "error: missing argument: body");
}

TEST(SymbolCall, FuncFromValueOfASymbol)
{
    // This test does not go through callee, so it has to install the functions itself before the
    // conversion can find arrow.
    install_math_symbol_functions();
    EXPECT_EQ(fnd::func_from_value(Value(Symbol::single("\u2192")))->name(), "arrow");
}

} // namespace
} // namespace tessary::math
