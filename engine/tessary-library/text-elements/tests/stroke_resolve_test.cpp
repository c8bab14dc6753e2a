// stroke_resolve_test.cpp - strokes resolved at the text size and filled from a default:
// em lengths, "dot" dashes, explicit none, and the numbers a drawn stroke may not hold.
#include "tessary/text_elements/stroke_resolve.hpp"

#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/values/value_debug.hpp"

#include "style_fixtures.hpp"
#include "text_rules.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace tessary::text {
namespace {

namespace fnd = foundations;
using fnd::testing::ArgList;
using fnd::testing::ChainBuilder;
using layout::AbsLength;
using layout::Em;
using layout::Length;
using visualize::StrokeValue;

// Resolves partly set strokes against a text size of 10pt, fills the gaps from a fallback stroke
// and compares the result as one line of text. Unset parts have to survive resolution, because the
// fallback is applied afterwards. The later rows feed in infinities, NaN and degenerate dash
// patterns and expect finite numbers or a solid line.
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Wraps the absolute length with a zero em part so that the ordinary length printer can be used.
std::string pts(AbsLength l) { return fnd::repr_length(Length{l, {}}); }

// "paint thickness cap join dash miter-limit", the dash as its lengths and phase.
std::string stroke_resolve_shown(const FixedStroke& s)
{
    std::string out = fnd::value_repr(s.paint.value()) + " " + pts(s.thickness) + " " +
                      std::string(visualize::line_cap_name(s.cap)) + " " +
                      std::string(visualize::line_join_name(s.join)) + " ";
    // A resolved stroke has just two dash states, a pattern or none; the difference between unset
    // and explicitly none is gone by this point.
    if (!s.dash) {
        out += "solid";
    } else {
        out += "dash";
        for (AbsLength l : s.dash->array)
            out += " " + pts(l);
        out += " at " + pts(s.dash->phase);
    }
    return out + " " + fnd::value_repr(fnd::Value(s.miter_limit));
}

fnd::DashLength<Length> dash(Length l) { return {l}; }
// Stands for the stroke's own thickness, which is known only on resolution: in a 3pt stroke the
// entry becomes 3pt.
fnd::DashLength<Length> dot() { return fnd::DashLength<Length>::line_width(); }

// Sets nothing but the dash, so paint, thickness and the rest come from the fallback.
StrokeValue with_dash(std::vector<fnd::DashLength<Length>> array, Length phase = {})
{
    StrokeValue s;
    s.dash.emplace(fnd::DashPattern<Length>{std::move(array), phase});
    return s;
}

TEST(StrokeResolve, ResolvedAndFilledFromTheDefault)
{
    const visualize::Color red = visualize::Color::rgb(1, 0, 0);
    StrokeValue thick_em;
    thick_em.thickness = Length{{}, Em(0.5)};
    StrokeValue thick_mixed;
    thick_mixed.thickness = Length{AbsLength::pt(1), Em(0.0)};
    StrokeValue dotted = with_dash({dot(), dash(Length::from_pt(2))});
    dotted.thickness = Length::from_pt(3);
    StrokeValue no_dash;
    // The dash is an optional inside an optional. Filling the outer one with nullopt says
    // "explicitly no dash", which must keep the fallback's pattern out; an empty outer one lets it
    // in.
    no_dash.dash.emplace(std::nullopt);
    StrokeValue infinite;
    infinite.thickness = Length::from_pt(inf);
    StrokeValue infinite_em;
    infinite_em.thickness = Length{{}, Em(inf)};
    StrokeValue limit_inf;
    limit_inf.miter_limit = inf;
    StrokeValue limit_nan;
    limit_nan.miter_limit = nan;
    StrokeValue negative_limit;
    negative_limit.miter_limit = -2.0;
    // The inner stroke is the first argument and wins where it is set; thickness is set just in
    // the outer one and so carries over.
    StrokeValue merged = visualize::stroke_fold(StrokeValue{visualize::Paint(red)}, thick_mixed);

    FixedStroke dashed_default;
    dashed_default.dash = FixedDash{{AbsLength::pt(1), AbsLength::pt(1)}, {}};

    // Ems scale with the 10pt text: an entry of 0.2em is 2pt and a phase of 0.1em is 1pt. An
    // infinite entry becomes 0pt, and the pattern still draws because its other entry is 2pt. A
    // negative entry, no entries or a sum of zero gives a solid line. A negative miter limit is
    // finite and is kept.
    struct Case {
        const char* name;
        StrokeValue stroke;
        FixedStroke fallback;
        const char* want;
    } cases[] = {
        {"nothing set: the default", StrokeValue{}, FixedStroke{}, "luma(0%) 1pt butt miter solid 4.0"},
        {"0.5em at 10pt", thick_em, FixedStroke{}, "luma(0%) 5pt butt miter solid 4.0"},
        {"1pt + 0em", thick_mixed, FixedStroke{}, "luma(0%) 1pt butt miter solid 4.0"},
        {"dot entries take the thickness", dotted, FixedStroke{}, "luma(0%) 3pt butt miter dash 3pt 2pt at 0pt 4.0"},
        {"dashes in ems", with_dash({dash(Length{{}, Em(0.2)})}, Length{{}, Em(0.1)}), FixedStroke{},
         "luma(0%) 1pt butt miter dash 2pt at 1pt 4.0"},
        {"an unset dash takes the default's", StrokeValue{}, dashed_default,
         "luma(0%) 1pt butt miter dash 1pt 1pt at 0pt 4.0"},
        {"an explicit none stays solid", no_dash, dashed_default, "luma(0%) 1pt butt miter solid 4.0"},
        {"merged: the inner paint over the outer thickness", merged, FixedStroke{},
         "rgb(\"#ff0000\") 1pt butt miter solid 4.0"},
        // The numbers a drawn stroke may not hold.
        {"an infinite thickness counts as 0", infinite, FixedStroke{}, "luma(0%) 0pt butt miter solid 4.0"},
        {"an infinite em product counts as 0", infinite_em, FixedStroke{}, "luma(0%) 0pt butt miter solid 4.0"},
        {"an infinite dash entry and phase count as 0",
         with_dash({dash(Length::from_pt(inf)), dash(Length::from_pt(2))}, Length::from_pt(-inf)), FixedStroke{},
         "luma(0%) 1pt butt miter dash 0pt 2pt at 0pt 4.0"},
        {"a negative dash entry draws solid", with_dash({dash(Length::from_pt(2)), dash(Length::from_pt(-1))}),
         FixedStroke{}, "luma(0%) 1pt butt miter solid 4.0"},
        {"only zeros draw solid", with_dash({dash(Length{}), dash(Length{})}), FixedStroke{},
         "luma(0%) 1pt butt miter solid 4.0"},
        {"an empty array draws solid", with_dash({}), FixedStroke{}, "luma(0%) 1pt butt miter solid 4.0"},
        {"dots on a stroke of no width draw solid", [] {
             // With a thickness of 0 the dot resolves to 0pt, which leaves a pattern of zeros and
             // therefore a solid line.
             StrokeValue s = with_dash({dot()});
             s.thickness = Length{};
             return s;
         }(),
         FixedStroke{}, "luma(0%) 0pt butt miter solid 4.0"},
        {"an infinite miter limit is 4", limit_inf, FixedStroke{}, "luma(0%) 1pt butt miter solid 4.0"},
        {"a NaN miter limit is 4", limit_nan, FixedStroke{}, "luma(0%) 1pt butt miter solid 4.0"},
        {"a finite miter limit is kept", negative_limit, FixedStroke{}, "luma(0%) 1pt butt miter solid -2.0"},
    };
    // One chain with a text size of 10pt serves every row, since resolving reads the styles
    // without changing them.
    ChainBuilder ten(testing::rules({ArgList().named("size", testing::pt(10))}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stroke_resolve_shown(stroke_unwrap_or(resolve_stroke(c.stroke, ten.chain()), c.fallback)), c.want);
    }
    // Unset parts stay unset through resolution; the default stroke fills them.
    const ResolvedStroke resolved = resolve_stroke(StrokeValue{}, ten.chain());
    // Resolving must not put in defaults by itself, or a caller's own fallback, such as the dashed
    // one above, could never take effect.
    EXPECT_EQ(resolved, ResolvedStroke{});
    EXPECT_EQ(stroke_unwrap_or_default(resolved), FixedStroke{});
}

} // namespace
} // namespace tessary::text
