// The elements math markup makes: attachments, primes, fractions and roots, with their
// field tables, constructors and set entries.
#include "tessary/math/align_point_elem.hpp"
#include "tessary/math/attach_elem.hpp"
#include "tessary/math/frac_elem.hpp"
#include "tessary/math/root_elem.hpp"

#include "element_calls.hpp"

#include "tessary/foundations/element_text.hpp"
#include "tessary/foundations/repr.hpp"
#include "tessary/foundations/style_chain.hpp"

#include <gtest/gtest.h>

namespace tessary::math {
namespace {

namespace fnd = tessary::foundations;
using fnd::Content;
using fnd::Str;
using fnd::Value;
using fnd::testing::ArgList;

Content text(std::string_view s) { return fnd::content_text(Str(s)); }

TEST(MathElements, FieldTables)
{
    const fnd::testing::ElementTableCase cases[] = {
        {&AttachElem::table, "attach", "Attach", {"base", "t", "b", "tl", "bl", "tr", "br"}},
        {&PrimesElem::table, "primes", "Primes", {"count"}},
        {&FracElem::table, "frac", "Fraction", {"num", "denom", "style"}},
        {&RootElem::table, "root", "Root", {"index", "radicand"}},
        {&AlignPointElem::table, "align-point", "Alignment Point", {}},
    };
    fnd::testing::expect_element_tables(cases);
    EXPECT_EQ(FracElem::table.element_field_id("num_deparenthesized"), std::nullopt);
    EXPECT_EQ(&shared_align_point().record(), &shared_align_point().record());
}

TEST(MathElements, MarkupBuilders)
{
    struct Case {
        Content content;
        std::string repr;
    } cases[] = {
        {content_attach(text("x"), {text("2"), std::nullopt, text("1")}), "attach(base: [x], t: [2], b: [1])"},
        {content_attach(text("f"), {std::nullopt, content_primes(2), std::nullopt}),
         "attach(base: [f], tr: primes(count: 2))"},
        {content_frac(text("a"), text("b"), true, false), "frac(num: [a], denom: [b])"},
        {content_root(text("3"), text("x")), "root(index: [3], radicand: [x])"},
        {content_root(std::nullopt, text("x")), "root(radicand: [x])"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fnd::value_repr(Value(c.content)), c.repr);

    // The parenthesis flags are no fields, yet they tell two fractions apart.
    Content grouped = content_frac(text("a"), text("b"), true, false);
    EXPECT_TRUE(fnd::content_fields<FracElem>(grouped).num_deparenthesized);
    EXPECT_FALSE(fnd::content_fields<FracElem>(grouped).denom_deparenthesized);
    EXPECT_NE(fnd::element_debug_text(grouped), fnd::element_debug_text(content_frac(text("a"), text("b"), false, false)));
}

TEST(MathElements, UnsetPlacesReadAsNone)
{
    Content bare = content_attach(text("x"), {});
    fnd::StyleChain empty;
    for (std::string_view place : {"t", "b", "tl", "bl", "tr", "br"}) {
        const auto& field = AttachElem::fields[*AttachElem::table.element_field_id(place)];
        EXPECT_FALSE(field.field_is_set(bare)) << place;
        EXPECT_EQ(fnd::value_repr(*field.field_get_or_style(bare, empty)), "none") << place;
    }
}

TEST(MathElements, ConstructorsAndSetEntries)
{
    const fnd::testing::ElementCallCase cases[] = {
        {&FracElem::table, ArgList().pos(Value(text("a"))).pos(Value(text("b"))).named("style", Value(Str("skewed"))),
         "frac(num: [a], denom: [b], style: \"skewed\")", "Set(frac.style: Skewed)"},
        {&FracElem::table, ArgList().pos(Value(text("a"))).pos(Value(text("b"))).named("style", Value(Str("diagonal"))),
         "error: expected \"vertical\", \"skewed\", or \"horizontal\"", "error: expected \"vertical\", \"skewed\", or \"horizontal\""},
        {&RootElem::table, ArgList().pos(Value(text("3"))).pos(Value(text("x"))), "root(index: [3], radicand: [x])",
         "empty"},
        {&RootElem::table, ArgList().pos(Value(text("x"))), "root(radicand: [x])", "empty"},
        {&PrimesElem::table, ArgList().pos(Value(0)), "error: number must be positive", "no set entry"},
        {&AttachElem::table, ArgList().pos(Value(text("x"))).named("br", Value(text("n"))),
         "attach(base: [x], br: [n])", "Set(attach.br: Text(n))"},
    };
    fnd::testing::expect_element_calls(cases);
}

} // namespace
} // namespace tessary::math
