// The methods of lengths, angles and alignments, the order of lengths, their sign checks
// and the resolution of dash lengths.
#include "tessary/foundations/values/length_type.hpp"

#include "call_helper.hpp"
#include "value_builders.hpp"

#include "tessary/foundations/values/alignment_value.hpp"
#include "tessary/foundations/calls/context_info.hpp"
#include "tessary/foundations/values/corners_value.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/styles/styles.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <numbers>

namespace {

using namespace tessary;
using namespace tessary::foundations;
using namespace tessary::layout;
using foundations::testing::ArgList;
using foundations::testing::call;
using foundations::testing::call_span;
using foundations::testing::method;
using foundations::testing::outcome;

// Builders for lengths with only one part set. A length is the sum of an absolute part and an em
// part, and tests join the two with `+` and `-`.
Length length_pt(double p) { return Length::from_pt(p); }
Length length_em(double e) { return Length{{}, Em(e)}; }
// Raw units are chosen so that common units are whole multiples: 3600 to the centimetre means 360
// to the millimetre, and 9144 to the inch means 127 to the point, since 9144 / 72 = 127. One
// centimetre is then 3600 / 127 = 28.346... points.
Length cm(double c) { return Length{AbsLength::raw(c * 3600.0), {}}; }
Length inch(double i) { return Length{AbsLength::raw(i * 9144.0), {}}; }

// Looks the method up in the given scope, calls it and renders the result as text. Span and hints
// are not part of that text, so tests that need them make the call themselves.
std::string length_run(const Scope& scope, std::string_view name, const ArgList& args)
{
    return outcome(call(method(scope, name), args));
}

// A length converts to a plain number only if its em part is zero; otherwise the absolute part
// alone would be a silently wrong answer, so the call fails and prints the length.
TEST(LengthType, UnitMethods)
{
    // `length_em(0)` converts without trouble: the value of the em part counts, not how the length
    // was written. The message rounds the length to 28.35pt, whereas the `pt` method returns every
    // digit.
    struct Case {
        Length length;
        const char* method;
        std::string expected;
    } cases[] = {
        {cm(1), "cm", "ok: 1.0"},
        {cm(1), "mm", "ok: 10.0"},
        {cm(1), "pt", "ok: 28.346456692913385"},
        {cm(1), "inches", "ok: 0.3937007874015748"},
        {inch(1), "pt", "ok: 72.0"},
        {inch(1), "mm", "ok: 25.4"},
        {length_em(0), "pt", "ok: 0.0"},
        {cm(1) + length_em(1), "cm", "error: cannot convert a length with non-zero em units (`28.35pt + 1em`) to cm"},
        {length_em(-2), "inches", "error: cannot convert a length with non-zero em units (`-2em`) to inches"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(length_run(length_scope(), c.method, ArgList().pos(Value(c.length))), c.expected) << c.method;

    // The same failing call again, this time for the span and the two hints. The second hint names
    // the method that was called, here `cm`.
    auto result = call(method(length_scope(), "cm"), ArgList().pos(Value(cm(1) + length_em(1))));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error()[0].span, call_span);
    // An ASSERT, because indexing the hints below would read past the end if there were fewer than
    // two.
    ASSERT_EQ(result.error()[0].hints.size(), 2u);
    EXPECT_EQ(result.error()[0].hints[0].str(), "use `length.to-absolute()` to resolve its em component (requires context)");
    EXPECT_EQ(result.error()[0].hints[1].str(), "or use `length.abs.cm()` instead to ignore its em component");
}

// The text library's resolution stands in as 10 pt to the em, whatever the styles; the
// test puts back what was installed before it.
layout::AbsLength ten_points_an_em(Em length_em, const StyleChain&) { return AbsLength::pt(10.0 * length_em.get()); }

struct TenPointEms {
    EmResolution before = length_provide_em_resolution(&ten_points_an_em);
    TenPointEms() = default;
    TenPointEms(const TenPointEms&) = delete;
    TenPointEms& operator=(const TenPointEms&) = delete;
    ~TenPointEms() { length_provide_em_resolution(before); }
};

// `to-absolute` needs the current styles to know the size of an em, so it works only with a known
// context.
TEST(LengthType, ToAbsoluteResolvesTheEmPartInContext)
{
    // Declared before any call and kept to the end of the test, so each conversion below uses 10
    // pt to the em.
    const TenPointEms ems;
    const Styles none;
    const ContextInfo known{std::nullopt, StyleChain(none)};
    constexpr double inf = std::numeric_limits<double>::infinity();
    const std::string unknown = "error: can only be used when context is known";
    // One em plus 2pt is 10 + 2 = 12pt, and -0.5em is -5pt. The context is required even for a
    // length without ems, so whether a call is allowed does not depend on the value. A surplus
    // argument is reported before the missing context.
    struct Case {
        const char* name;
        ArgList args;
        bool in_context;
        std::string expected;
    } cases[] = {
        {"ems and points", ArgList().pos(Value(length_em(1) + length_pt(2))), true, "ok: 12pt"},
        {"an absolute length stays as it is", ArgList().pos(Value(cm(1))), true, "ok: 28.35pt"},
        {"negative ems", ArgList().pos(Value(length_em(-0.5))), true, "ok: -5pt"},
        // An infinite part plus the opposite infinity is no number.
        {"a sum that is not a number", ArgList().pos(Value(Length{AbsLength::raw(inf), Em(-inf)})), true, "ok: 0pt"},
        {"outside a context", ArgList().pos(Value(length_em(1) + length_pt(2))), false, unknown},
        {"outside a context without ems", ArgList().pos(Value(length_pt(2))), false, unknown},
        {"a second argument, before the context", ArgList().pos(Value(length_pt(2))).pos(Value(1)), false,
         "error: unexpected argument"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sink, route and tracker are new for each row. The tracker must start empty for the check
        // below that exactly one read was recorded.
        Sink sink;
        diag::RecursionTrack route;
        EngineContext engine{sink, route};
        ContextTracker tracker;
        // Without this the engine's context stays unset, which is what the rows outside a context
        // test.
        if (c.in_context)
            engine.context = &known;
        engine.context_tracker = &tracker;
        auto result = func_call(method(length_scope(), "to-absolute"), engine, c.args.build());
        EXPECT_EQ(outcome(result), c.expected);
        // A failed call has no length to look at, so these checks apply only to rows that succeed.
        if (result) {
            // The result has no em part left, which its printed form alone might not show for a
            // zero.
            EXPECT_EQ(result->as_length().em, Em());
            // The styles were read through the tracker, so a cached result knows it used them.
            ASSERT_EQ(tracker.calls().size(), 1u);
            EXPECT_EQ(tracker.calls()[0].op, ContextOp::Styles);
        }
    }

    // Outside a context the error stands at the call and carries two hints, which the text
    // compared in the table leaves out.
    Sink sink;
    diag::RecursionTrack route;
    EngineContext engine{sink, route};
    auto outside = func_call(method(length_scope(), "to-absolute"), engine, ArgList().pos(Value(length_em(1))).build());
    ASSERT_FALSE(outside);
    EXPECT_EQ(outside.error()[0].span, call_span);
    ASSERT_EQ(outside.error()[0].hints.size(), 2u);
    EXPECT_EQ(outside.error()[0].hints[0].str(), "try wrapping this in a `context` expression");
    EXPECT_EQ(outside.error()[0].hints[1].str(),
              "the `context` expression should wrap everything that depends on this function");
}

// The order of the methods is checked as well as their number, so a new or moved method means
// changing this list.
TEST(LengthType, ScopesOfTheTypes)
{
    const Scope& lengths = Value(length_pt(1)).type().scope();
    ASSERT_EQ(lengths.size(), 5u);
    const char* order[] = {"pt", "mm", "cm", "inches", "to-absolute"};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(lengths.name_at(i).view(), order[i]);
    const Scope& angles = Value(Angle{1.0}).type().scope();
    ASSERT_EQ(angles.size(), 2u);
    EXPECT_EQ(angles.name_at(0).view(), "rad");
    EXPECT_EQ(angles.name_at(1).view(), "deg");
    // These kinds have a type record too, but no methods, so their scope is empty rather than
    // absent.
    for (ValueKind kind : {ValueKind::Ratio, ValueKind::Relative, ValueKind::Fraction})
        EXPECT_EQ(kind_type(kind).scope().size(), 0u);
    EXPECT_TRUE(Value(Angle{1.0}).type().docs.starts_with("An angle describing a rotation."));
}

TEST(LengthType, AngleMethods)
{
    // The result is dereferenced without a check, so this lambda and the next are only for calls
    // that succeed. Failing calls go through `length_run`.
    auto deg = [](Angle a) { return call(method(angle_scope(), "deg"), ArgList().pos(Value(a)))->as_float(); };
    auto rad = [](Angle a) { return call(method(angle_scope(), "rad"), ArgList().pos(Value(a)))->as_float(); };
    // A tolerance is used because the conversion from degrees goes through a rounded value of pi.
    EXPECT_NEAR(deg(Angle::from_degrees(180)), 180.0, 1e-12);
    EXPECT_NEAR(rad(Angle::from_degrees(180)), std::numbers::pi, 1e-15);
    // `Angle{1.0}` is one radian, and 180 / pi degrees is 57.29577951308232.
    EXPECT_EQ(deg(Angle{1.0}), 57.29577951308232);
    // An angle method refuses both a surplus argument and a receiver of another kind, and the
    // plain cast gives the same message for the wrong kind.
    EXPECT_EQ(length_run(angle_scope(), "deg", ArgList().pos(Value(Angle{1.0})).pos(Value(1))), "error: unexpected argument");
    EXPECT_EQ(length_run(angle_scope(), "rad", ArgList().pos(Value(length_pt(10)))), "error: expected angle, found length");
    EXPECT_EQ(cast_value<Angle>(Value(length_pt(10))).error().message().str(), "expected angle, found length");
}

// Points and ems cannot be compared without a text size, so some pairs of lengths have no order at
// all.
TEST(LengthType, PartialOrderAndSignChecks)
{
    using std::strong_ordering;
    // When one part is zero in both lengths, the other part decides: 0pt and 1em both have no
    // absolute part, so 0 ems against 1 em gives less. 1pt against 1em gives no order, and neither
    // does 1pt + 1em against 2pt. Negative zero equals zero.
    struct Order {
        Length a, b;
        std::optional<strong_ordering> expected;
    } orders[] = {
        {length_pt(1), length_pt(2), strong_ordering::less},
        {length_em(2), length_em(1), strong_ordering::greater},
        {length_pt(1), length_em(1), std::nullopt},
        {length_pt(1) + length_em(1), length_pt(2), std::nullopt},
        {length_pt(0), length_em(1), strong_ordering::less},
        {length_em(0) + length_pt(1), length_pt(1), strong_ordering::equal},
        {Length{AbsLength::raw(-0.0), {}}, length_pt(0), strong_ordering::equal},
    };
    for (const auto& o : orders)
        EXPECT_EQ(length_partial_order(o.a, o.b), o.expected);

    // Each part is checked on its own, as the sum is unknown without a text size: 1pt - 0.1em is
    // refused as non-negative because of its ems, although it would be positive at small sizes.
    // Zero passes both checks.
    struct Check {
        Length length;
        bool nonnegative;  // which check
        std::optional<std::string> error;
    } checks[] = {
        {length_pt(0), true, std::nullopt},
        {length_pt(0), false, std::nullopt},
        {length_pt(-1), true, "length must be positive or zero"},
        {length_em(0.5), false, "length must be negative or zero"},
        {length_pt(1) - length_em(0.1), true, "length must be positive or zero"},
        {length_pt(-1) - length_em(2), false, std::nullopt},
    };
    for (const auto& c : checks) {
        auto result = c.nonnegative ? check_length_nonnegative(c.length) : check_length_nonpositive(c.length);
        // On success the check hands the length back unchanged, so it can be used in the middle of
        // a conversion.
        if (c.error)
            EXPECT_EQ(result.error().message().str(), *c.error);
        else
            EXPECT_EQ(*result, c.length);
    }
}

TEST(LengthType, DashLengthsResolveAtTheTextSize)
{
    // The string names a predefined pattern, which the cast expands to four items.
    auto pattern = cast_value<DashPattern<Length>>(Value("dash-dotted"));
    ASSERT_TRUE(pattern);
    // Copied so that two more items can be added behind the four of the pattern; they end up at
    // positions 4 and 5.
    std::vector<DashLength<Length>> items = pattern->array;
    items.push_back({length_em(1)});
    // At 10 pt to the em, 1e308 ems exceed the range of a double and become infinite.
    items.push_back({Length{AbsLength::raw(1e308), Em(1e308)}});
    auto resolved = resolve_dash_items(items, AbsLength::pt(10));
    ASSERT_EQ(resolved.size(), 6u);
    EXPECT_EQ(resolved[0].length->to_pt(), 3.0);
    // An item that stands for the line width has no length to resolve and keeps its marker.
    EXPECT_TRUE(resolved[2].is_line_width());
    // One em at a text size of 10 pt.
    EXPECT_EQ(resolved[4].length->to_pt(), 10.0);
    EXPECT_EQ(resolved[5].length->to_raw(), 1e308);  // the infinite em product adds nothing
}

// Corners as "top-left | top-right | bottom-right | bottom-left", "-" for an absent one.
std::string corners_text(const diag::HintedResult<CornerRadii>& r)
{
    if (!r)
        return "error: " + r.error().message().str();
    // A corner that was not given differs from one given as zero, so it gets its own sign.
    auto one = [](const std::optional<Rel>& c) { return c ? repr_rel(*c) : std::string("-"); };
    return one(r->top_left) + " | " + one(r->top_right) + " | " + one(r->bottom_right) + " | " + one(r->bottom_left);
}

// One value sets all four corners, while a dictionary sets them by corner, by side or with `rest`,
// and corners nobody mentions stay absent.
TEST(CornerRadii, FromOneValueOrADictionary)
{
    using foundations::testing::dict_of;
    // The ending of the message for an unknown key that stands beside a known one; it is added
    // only in that row.
    const std::string valid = ", valid keys are \"top-left\", \"top-right\", \"bottom-right\", \"bottom-left\", "
                              "\"left\", \"top\", \"right\", \"bottom\", and \"rest\"";
    // `top` wins over `left` at the corner they share: top 1pt and left 2pt give 1pt at the top
    // left and 2pt at the bottom left. With `rest` 1pt and `right` 2pt, both right corners are
    // 1pt, while the corner key `bottom-left` does win over `rest`. A plain length is shown with a
    // zero ratio, `0% + 5pt`.
    struct Case {
        Value input;
        std::string expected;
    } cases[] = {
        {Value(length_pt(5)), "0% + 5pt | 0% + 5pt | 0% + 5pt | 0% + 5pt"},
        {Value(Ratio{0.5}), "50% + 0pt | 50% + 0pt | 50% + 0pt | 50% + 0pt"},
        {Value(Dictionary()), "- | - | - | -"},
        {Value(dict_of({{"rest", Value(length_pt(1))}})), "0% + 1pt | 0% + 1pt | 0% + 1pt | 0% + 1pt"},
        {Value(dict_of({{"top", Value(length_pt(1))}, {"left", Value(length_pt(2))}})), "0% + 1pt | 0% + 1pt | - | 0% + 2pt"},
        {Value(dict_of({{"rest", Value(length_pt(1))}, {"right", Value(length_pt(2))}, {"bottom-left", Value(length_pt(3))}})),
         "0% + 1pt | 0% + 1pt | 0% + 1pt | 0% + 3pt"},
        // Without any corner key the dictionary is no corner value: no list of valid keys.
        {Value(dict_of({{"x", Value(length_pt(1))}})), "error: unexpected key \"x\""},
        {Value(dict_of({{"top", Value(length_pt(1))}, {"x", Value(length_pt(1))}})), "error: unexpected key \"x\"" + valid},
        {Value(dict_of({{"top", Value("a")}})), "error: expected relative length, found string"},
        {Value("a"), "error: expected relative length or dictionary, found string"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(corners_text(cast_value<CornerRadii>(c.input)), c.expected) << value_repr(c.input);
}

// `inv` mirrors each part an alignment has. `axis` names the direction of a one-part alignment and
// gives none if both parts are set.
TEST(AlignmentType, MethodsAndFields)
{
    auto both = [](HAlignment h, VAlignment v) { return Alignment::both(h, v); };
    // `center` and `horizon` are the middle of their axis and so their own opposites. With both
    // parts set, each is mirrored separately: left and bottom become right and top.
    struct Case {
        Alignment alignment;
        std::string inv, axis;
    } cases[] = {
        {Alignment::horizontal(HAlignment::Start), "ok: end", "ok: \"horizontal\""},
        {Alignment::horizontal(HAlignment::Left), "ok: right", "ok: \"horizontal\""},
        {Alignment::horizontal(HAlignment::Center), "ok: center", "ok: \"horizontal\""},
        {Alignment::vertical(VAlignment::Horizon), "ok: horizon", "ok: \"vertical\""},
        {Alignment::vertical(VAlignment::Top), "ok: bottom", "ok: \"vertical\""},
        {both(HAlignment::Left, VAlignment::Bottom), "ok: right + top", "ok: none"},
        {both(HAlignment::Center, VAlignment::Horizon), "ok: center + horizon", "ok: none"},
    };
    // The scope comes from the type of an alignment value, the way a method call on such a value
    // would find it. Which alignment is used for this makes no difference.
    const Scope& scope = alignment_value(Alignment::vertical(VAlignment::Top)).type().scope();
    for (const auto& c : cases) {
        ArgList self = ArgList().pos(alignment_value(c.alignment));
        EXPECT_EQ(length_run(scope, "inv", self), c.inv) << c.alignment.repr();
        EXPECT_EQ(length_run(scope, "axis", self), c.axis) << c.alignment.repr();
    }
    // The name of an alignment written as a string is not an alignment, so there is no conversion
    // on the way in.
    EXPECT_EQ(length_run(scope, "inv", ArgList().pos(Value("left"))), "error: expected alignment, found string");

    // A field gives the part as an alignment of its own, so it can be compared with a one-part
    // alignment.
    Alignment corner = both(HAlignment::Right, VAlignment::Top);
    EXPECT_EQ(value_alignment(*alignment_field(corner, "x")), Alignment::horizontal(HAlignment::Right));
    EXPECT_EQ(value_alignment(*alignment_field(corner, "y")), Alignment::vertical(VAlignment::Top));
    // Asking for the part an alignment lacks is no error and gives none; only a field name that
    // does not exist, like `z`, fails.
    EXPECT_TRUE(alignment_field(Alignment::horizontal(HAlignment::End), "y")->is(ValueKind::None));
    EXPECT_TRUE(alignment_field(Alignment::vertical(VAlignment::Bottom), "x")->is(ValueKind::None));
    EXPECT_EQ(alignment_field(corner, "z").error().str(), "alignment does not contain field \"z\"");
}

// The restricted conversions take only alignment values, and name the accepted ones.
TEST(AlignmentType, RestrictedConversions)
{
    // Generic because the four conversions have different result types. A success is reduced to
    // `ok`, so the table checks which values are accepted, not what they become.
    auto text = [](const auto& r) { return r ? std::string("ok") : "error: " + r.error().message().str(); };
    const Value left = alignment_value(Alignment::horizontal(HAlignment::Left));
    const Value center = alignment_value(Alignment::horizontal(HAlignment::Center));
    const Value top = alignment_value(Alignment::vertical(VAlignment::Top));
    const Value horizon = alignment_value(Alignment::vertical(VAlignment::Horizon));
    const Value corner = alignment_value(Alignment::both(HAlignment::Right, VAlignment::Bottom));
    // The shared beginnings of the messages, to which each row adds the alignment found. The outer
    // kinds differ from the plain ones by lacking the middle: no `center` and no `horizon`.
    const std::string h = "error: expected `start`, `left`, `center`, `right`, or `end`, found ";
    const std::string v = "error: expected `top`, `horizon`, or `bottom`, found ";
    const std::string oh = "error: expected `start`, `left`, `right`, or `end`, found ";
    const std::string ov = "error: expected `top` or `bottom`, found ";
    // An alignment with both parts is refused by all four conversions: no part is dropped to make
    // it fit.
    struct Case {
        Value input;
        std::string horizontal, vertical, outer_horizontal, outer_vertical;
    } cases[] = {
        {left, "ok", v + "left", "ok", ov + "left"},
        {center, "ok", v + "center", oh + "center", ov + "center"},
        {top, h + "top", "ok", oh + "top", "ok"},
        {horizon, h + "horizon", "ok", oh + "horizon", ov + "horizon"},
        {corner, h + "right + bottom", v + "right + bottom", oh + "right + bottom", ov + "right + bottom"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text(cast_value<HAlignment>(c.input)), c.horizontal) << value_repr(c.input);
        EXPECT_EQ(text(cast_value<VAlignment>(c.input)), c.vertical) << value_repr(c.input);
        EXPECT_EQ(text(cast_value<OuterHAlignment>(c.input)), c.outer_horizontal) << value_repr(c.input);
        EXPECT_EQ(text(cast_value<OuterVAlignment>(c.input)), c.outer_vertical) << value_repr(c.input);
    }
    // For a value of another kind the message asks for an alignment in general and does not list
    // the names.
    EXPECT_EQ(text(cast_value<HAlignment>(Value("left"))), "error: expected alignment, found string");
    // The outer types wrap the plain alignment in `value`, so this is where the converted result
    // itself is checked.
    EXPECT_EQ(cast_value<OuterVAlignment>(alignment_value(Alignment::vertical(VAlignment::Bottom)))->value,
              VAlignment::Bottom);
}

} // namespace
