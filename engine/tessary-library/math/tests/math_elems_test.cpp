// The elements math markup makes: attachments, primes, fractions and roots, with their
// field tables, constructors and set entries.
#include "tessary/math/align_point_elem.hpp"
#include "tessary/math/attach_elem.hpp"
#include "tessary/math/frac_elem.hpp"
#include "tessary/math/root_elem.hpp"
#include "tessary/math/accent_elem.hpp"
#include "tessary/math/cancel_elem.hpp"
#include "tessary/math/class_elem.hpp"
#include "tessary/math/lr_elem.hpp"
#include "tessary/math/op_elem.hpp"
#include "tessary/math/stretch_elem.hpp"
#include "tessary/math/underover_elems.hpp"

#include "element_calls.hpp"
#include "math_test_content.hpp"

#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/content/content_field.hpp"
#include "tessary/foundations/styles/style_chain.hpp"

#include <gtest/gtest.h>

namespace tessary::math {
namespace {

namespace fnd = tessary::foundations;
using fnd::Content;
using fnd::Str;
using fnd::Value;
using testing::text_content;
using fnd::testing::ArgList;


// The lists fix names, titles and field order together. Order matters because code elsewhere
// addresses fields by position, such as the annotation of a delimiter mark at index 1.
TEST(MathElements, FieldTables)
{
    const fnd::testing::ElementTableCase cases[] = {
        {&AttachElem::table, "attach", "Attach", {"base", "t", "b", "tl", "bl", "tr", "br"}},
        {&PrimesElem::table, "primes", "Primes", {"count"}},
        {&FracElem::table, "frac", "Fraction", {"num", "denom", "style"}},
        {&RootElem::table, "root", "Root", {"index", "radicand"}},
        {&AlignPointElem::table, "align-point", "Alignment Point", {}},
        {&BinomElem::table, "binom", "Binomial", {"upper", "lower"}},
        {&ScriptsElem::table, "scripts", "Scripts", {"body"}},
        {&LimitsElem::table, "limits", "Limits", {"body", "inline"}},
        {&StretchElem::table, "stretch", "Stretch", {"body", "size"}},
        {&LrElem::table, "lr", "Left/Right", {"size", "body"}},
        {&MidElem::table, "mid", "Mid", {"body"}},
        {&OpElem::table, "op", "Text Operator", {"text", "limits"}},
        {&AccentElem::table, "accent", "Accent", {"base", "accent", "size", "dotless"}},
        {&ClassElem::table, "class", "Class", {"class", "body"}},
        {&UnderlineElem::table, "underline", "Underline", {"body"}},
        {&OverlineElem::table, "overline", "Overline", {"body"}},
        {&UnderbraceElem::table, "underbrace", "Underbrace", {"body", "annotation"}},
        {&OvershellElem::table, "overshell", "Overshell", {"body", "annotation"}},
        {&CancelElem::table, "cancel", "Cancel", {"body", "length", "inverted", "cross", "angle", "stroke"}},
    };
    fnd::testing::expect_element_tables(cases);
    // The parenthesis flag is a member of the stored fraction but has no entry in the field table,
    // so looking it up by name finds nothing.
    EXPECT_EQ(FracElem::table.element_field_id("num_deparenthesized"), std::nullopt);
    // Two calls must return the same record, which is what makes the align point shared and not
    // built anew.
    EXPECT_EQ(&shared_align_point().record(), &shared_align_point().record());
}

// The builders make content directly from C++ values, without argument parsing, and are checked
// through their printed form.
TEST(MathElements, MarkupBuilders)
{
    // The braces given to content_attach hold the top, the primes and the bottom, in that order.
    // In the first case {2, empty, 1} becomes t and b, and in the second the middle entry lands in
    // tr. Unset places do not show up in the printed form, nor does a missing root index.
    struct Case {
        Content content;
        std::string repr;
    } cases[] = {
        {content_attach(text_content("x"), {text_content("2"), std::nullopt, text_content("1")}), "attach(base: [x], t: [2], b: [1])"},
        {content_attach(text_content("f"), {std::nullopt, content_primes(2), std::nullopt}),
         "attach(base: [f], tr: primes(count: 2))"},
        {content_frac(text_content("a"), text_content("b"), true, false), "frac(num: [a], denom: [b])"},
        {content_root(text_content("3"), text_content("x")), "root(index: [3], radicand: [x])"},
        {content_root(std::nullopt, text_content("x")), "root(radicand: [x])"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fnd::value_repr(Value(c.content)), c.repr);

    // The parenthesis flags are no fields, yet they tell two fractions apart.
    Content grouped = content_frac(text_content("a"), text_content("b"), true, false);
    // The last two arguments of content_frac are the flags for numerator and denominator, in that
    // order, so true and false must come back on the matching sides.
    EXPECT_TRUE(fnd::content_fields<FracElem>(grouped).num_deparenthesized);
    EXPECT_FALSE(fnd::content_fields<FracElem>(grouped).denom_deparenthesized);
    // The printed form of this fraction is plain "frac(num: [a], denom: [b])" and hides the flags,
    // so the debug text is used to show the difference.
    EXPECT_NE(fnd::element_debug_text(grouped), fnd::element_debug_text(content_frac(text_content("a"), text_content("b"), false, false)));
}

// An unset place has two faces: the element reports that the field is not set, while reading it
// through the styles still gives a value, namely none. Code that must tell an explicit none from
// an absent one has to ask field_is_set.
TEST(MathElements, UnsetPlacesReadAsNone)
{
    Content bare = content_attach(text_content("x"), {});
    fnd::StyleChain empty;
    for (std::string_view place : {"t", "b", "tl", "bl", "tr", "br"}) {
        // The id from the name lookup is used as the index into fields, so the names in the loop
        // must be real fields of attach.
        const auto& field = AttachElem::fields[*AttachElem::table.element_field_id(place)];
        EXPECT_FALSE(field.field_is_set(bare)) << place;
        EXPECT_EQ(fnd::value_repr(*field.field_get_or_style(bare, empty)), "none") << place;
    }
}

TEST(MathElements, ConstructorsAndSetEntries)
{
    // Positional content goes to root's index first. With "3" and "x" the index is 3 and the
    // radicand x, but a lone "x" is also taken as the index, so the call reports a missing
    // radicand. A set rule stops after the index and so succeeds with the same arguments. For
    // frac, a set rule uses the style and leaves the two positional parts alone.
    const fnd::testing::ElementCallCase cases[] = {
        {&FracElem::table, ArgList().pos(Value(text_content("a"))).pos(Value(text_content("b"))).named("style", Value(Str("skewed"))),
         "frac(num: [a], denom: [b], style: \"skewed\")", "Set(frac.style: Skewed)"},
        {&FracElem::table, ArgList().pos(Value(text_content("a"))).pos(Value(text_content("b"))).named("style", Value(Str("diagonal"))),
         "error: expected \"vertical\", \"skewed\", or \"horizontal\"", "error: expected \"vertical\", \"skewed\", or \"horizontal\""},
        // The index is found first, wherever it stands, by the call and the set rule alike.
        {&RootElem::table, ArgList().pos(Value(text_content("3"))).pos(Value(text_content("x"))), "root(index: [3], radicand: [x])",
         "Set(root.index: Text(3))"},
        {&RootElem::table, ArgList().pos(Value(text_content("x"))), "error: missing argument: radicand", "Set(root.index: Text(x))"},
        // In code an integer is skipped by the search and then fails as the radicand.
        {&RootElem::table, ArgList().pos(Value(2)).pos(Value(text_content("x"))), "error: expected content, found integer",
         "Set(root.index: Text(x))"},
        {&AttachElem::table, ArgList().pos(Value(text_content("x"))).named("br", Value(text_content("n"))),
         "attach(base: [x], br: [n])", "Set(attach.br: Text(n))"},
    };
    fnd::testing::expect_element_calls(cases);
}

// In the last column, "empty" and "no set entry" are different outcomes. Frac gives "empty" when
// its style is not named, because it has a settable field that these arguments leave alone. Binom,
// scripts and mid have no such field and give "no set entry" whatever the arguments are.
TEST(MathElements, CallsAgainstTheStoredFields)
{
    // Content shares the two values below, so the many rows differ in their arguments and not in
    // their bodies.
    const Value x = Value(text_content("x"));
    const Value y = Value(text_content("y"));
    // Arguments are converted on the way in: binom turns 1 and 2.5 into content, and op does the
    // same with a string, whereas frac refuses an integer. Lr accepts any number of bodies and
    // puts a comma between them, so x and y become x, ",", y, and no body gives empty content. An
    // accent is stored in its combining form, so "`" prints as U+0300, and "->" fails for having
    // two characters. For the delimiter marks a call takes x as the body, but a set rule takes it
    // as the annotation.
    const fnd::testing::ElementCallCase cases[] = {
        // binom: the lower parts take any value; at least one is needed.
        {&BinomElem::table, ArgList().pos(x).pos(Value(1)).pos(Value(2.5)), "binom(upper: [x], lower: ([1], [2.5]))",
         "no set entry"},
        {&BinomElem::table, ArgList().pos(x), "error: missing argument: lower", "no set entry"},
        {&BinomElem::table, ArgList(), "error: missing argument: upper", "no set entry"},
        {&FracElem::table, ArgList().pos(Value(1)).pos(Value(2)), "error: expected content, found integer",
         "empty"},
        // The style cast is case-sensitive.
        {&FracElem::table, ArgList().pos(x).pos(y).named("style", Value(Str("Skewed"))),
         "error: expected \"vertical\", \"skewed\", or \"horizontal\"",
         "error: expected \"vertical\", \"skewed\", or \"horizontal\""},
        {&FracElem::table, ArgList().pos(x), "error: missing argument: denom", "empty"},
        {&ScriptsElem::table, ArgList().pos(x), "scripts(body: [x])", "no set entry"},
        {&LimitsElem::table, ArgList().pos(x).named("inline", Value(false)), "limits(body: [x], inline: false)",
         "Set(limits.inline: false)"},
        {&StretchElem::table, ArgList().pos(x).named("size", Value(Str("big"))),
         "error: expected relative length, found string", "error: expected relative length, found string"},
        {&LrElem::table, ArgList(), "lr(body: [])", "empty"},
        {&LrElem::table, ArgList().pos(x).pos(y), "lr(body: sequence([x], [,], [y]))", "empty"},
        {&MidElem::table, ArgList(), "error: missing argument: body", "no set entry"},
        {&OpElem::table, ArgList().pos(Value(Str("custom"))).named("limits", Value(true)),
         "op(text: [custom], limits: true)", "Set(op.limits: true)"},
        {&OpElem::table, ArgList(), "error: missing argument: text", "empty"},
        {&AccentElem::table, ArgList().pos(x).pos(Value(Str("->"))), "error: expected exactly one character", "empty"},
        {&AccentElem::table, ArgList().pos(x).pos(Value(Str("`"))), "accent(base: [x], accent: \"\\u{300}\")", "empty"},
        {&AccentElem::table, ArgList().pos(x), "error: missing argument: accent", "empty"},
        {&ClassElem::table, ArgList().pos(Value(Str("relation"))).pos(x), "class(class: \"relation\", body: [x])",
         "no set entry"},
        {&ClassElem::table, ArgList().pos(Value(Str("special"))).pos(x),
         "error: expected \"normal\", \"punctuation\", \"opening\", \"closing\", \"fence\", \"large\", "
         "\"relation\", \"unary\", \"binary\", or \"vary\"",
         "no set entry"},
        {&ClassElem::table, ArgList().pos(Value(Str("relation"))), "error: missing argument: body", "no set entry"},
        // The annotation search skips an integer, which is then left over.
        {&OverbraceElem::table, ArgList().pos(x).pos(Value(5)).pos(y), "error: unexpected argument",
         "Set(overbrace.annotation: Text(x))"},
        {&UnderbraceElem::table, ArgList().pos(x).pos(Value(Str("n"))), "underbrace(body: [x], annotation: [n])",
         "Set(underbrace.annotation: Text(x))"},
        {&UnderlineElem::table, ArgList(), "error: missing argument: body", "no set entry"},
        {&CancelElem::table, ArgList(), "error: missing argument: body", "empty"},
        {&CancelElem::table, ArgList().pos(x).named("angle", Value(Str("up"))),
         "error: expected angle, function, or auto, found string",
         "error: expected angle, function, or auto, found string"},
        {&CancelElem::table, ArgList().pos(x).named("length", Value(layout::Rel{layout::Ratio{2.0}, {}})).named("cross", Value(true)),
         "cancel(body: [x], length: 200% + 0pt, cross: true)", "Set(cancel.length: 200% + 0pt); Set(cancel.cross: true)"},
    };
    fnd::testing::expect_element_calls(cases);
}

// Primes: 0 up to the bound draw that many; past it, and below zero, the count fails.
TEST(MathElements, PrimesCountBounds)
{
    // The bound appears both as a constant and as the text "primes(count: 256)", so changing
    // max_prime_count means changing that string too. The rows sit on both edges: 256 passes and
    // 257 is too large, 0 passes and -1 is refused.
    const struct {
        std::int64_t count;
        const char* outcome;
    } cases[] = {
        {0, "primes(count: 0)"}, {1, "primes(count: 1)"}, {2, "primes(count: 2)"}, {3, "primes(count: 3)"},
        {4, "primes(count: 4)"}, {5, "primes(count: 5)"}, {max_prime_count, "primes(count: 256)"},
        {max_prime_count + 1, "error: number too large"}, {-1, "error: number must be at least zero"},
    };
    // The count is printed on failure because the loop runs the same check for every row.
    for (const auto& c : cases)
        EXPECT_EQ(fnd::testing::construct_outcome(PrimesElem::table, ArgList().pos(Value(c.count))), c.outcome)
            << c.count;
}

// Elements are built here with their required fields alone, so what the getters return on an empty
// chain is the default.
TEST(MathElements, ReadsWithStyles)
{
    const fnd::StyleChain none;
    const Content x = text_content("x");
    EXPECT_EQ(fnd::value_repr(Value(get_stretch_size(fnd::content_new<StretchElem>({.body = x}), none))),
              "100% + 0pt");
    EXPECT_EQ(fnd::value_repr(Value(get_lr_size(content_lr(x), none))), "100% + 0pt");
    // The accent is given directly as its combining character, so no spelling is normalised.
    // Dotless is left unset and is expected to read as true.
    const Content accent = fnd::content_new<AccentElem>({.base = x, .accent = Accent{U'\u0303'}});
    EXPECT_TRUE(get_accent_dotless(accent, none));
    // Reading by field name converts the stored accent back to a string value, printed as an
    // escape.
    EXPECT_EQ(fnd::value_repr(*fnd::content_field(accent, "accent")), "\"\\u{303}\"");
    // The cancel settings are read in one call. Unset, the length is the full size plus 3pt, the
    // angle is auto and the stroke equals the shared default.
    const CancelSettings cancel = get_cancel_settings(
        fnd::content_new<CancelElem>({.body = x}), none);
    EXPECT_EQ(fnd::value_repr(Value(cancel.length)), "100% + 3pt");
    EXPECT_TRUE(cancel.angle.is_auto());
    EXPECT_EQ(cancel.stroke, cancel_stroke_default());
    // The second argument of content_op is the limits setting, and the explicit false is what
    // comes back.
    EXPECT_FALSE(get_op_limits(content_op(x, false), none));
    // These two checks go through the table address: overshell is found at index 7 and gives its
    // own character, and underparen at index 4 gives its side.
    EXPECT_EQ(delim_mark_char(OvershellElem::table), U'\u23E0');
    EXPECT_TRUE(delim_mark_below(UnderparenElem::table));
    // A set rule of one delimiter element does not reach another.
    fnd::Styles rule;
    // Field id 1 is the annotation. The value is wrapped as an optional content, so that the
    // property holds the field's own type and not a bare content.
    rule.push(fnd::StyleProperty::make(UnderbraceElem::table, 1, std::optional<Content>(text_content("n"))));
    const fnd::StyleChain ruled(rule);
    // Neither element has an annotation of its own, so whatever is read must come from the chain
    // or the default.
    const Content under = fnd::content_new<UnderbraceElem>({.body = x});
    const Content over = fnd::content_new<OverbraceElem>({.body = x});
    // The property belongs to the underbrace table, so underbrace reads "n". Overbrace has its
    // annotation at the same id 1 but under another table, so it falls back to none, which the
    // getter returns as an empty optional.
    EXPECT_EQ(fnd::value_repr(Value(*get_delim_mark_annotation(under, ruled))), "[n]");
    EXPECT_EQ(get_delim_mark_annotation(over, ruled), std::nullopt);
}

} // namespace
} // namespace tessary::math
