// frac_test.cpp - fractions in their three styles and binomials, in Latin Modern Math;
// shifts, gaps and the rule from the font's constants as HarfBuzz reads them.
#include "math_layouters.hpp"

#include "tessary/layout/math/style.hpp"
#include "tessary/math/frac_elem.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace tessary;
using namespace math_testing;
using layout::AbsLength;
using tmath::MathSize;

namespace {

// Lays out fractions and binomials and compares the frames with positions recomputed from the
// font's MATH constants. The element goes into one state, while its numerator and denominator are
// laid out alone into a second one, and their measured sizes feed the formulas. Stacked fractions
// are checked for gaps, rule and baseline, skewed ones for the place of the slash, and horizontal
// ones for their three separate pieces. Vertical positions count downwards from the top of the
// frame, so a point on the axis has a smaller y than the baseline.
fnd::Content frac_of(fnd::Content num, fnd::Content denom, bool num_parens = false)
{
    return tmath::content_frac(std::move(num), std::move(denom), num_parens, false);
}

// The style is set on the chain and not on the element, the way a set rule does it, so the
// fraction has to look it up while it is laid out.
const fnd::StyleChain& frac_styled(Chains& chains, tmath::FracStyle style)
{
    return chains.make([style](fnd::Styles& s) {
        font_list(s, {text::font_family_new("new computer modern math")}, false);
        s.push(fnd::StyleProperty::make(tmath::FracElem::table, *tmath::FracElem::table.element_field_id("style"),
                                        style));
    });
}

// Matches the whole text of a run: a parenthesis shaped into one run with its neighbours would not
// be found.
bool frac_has_run(const FrameContent& content, std::string_view text)
{
    return std::any_of(content.runs.begin(), content.runs.end(), [&](const PlacedRun& r) { return r.text == text; });
}

} // namespace

TEST(MathFrac, StackedFromTheConstants)
{
    Chains chains;
    const double sz = text_pt;
    struct Case {
        const char* name;
        fnd::Content element;
        bool display;
        fnd::Content num;    // as laid out
        fnd::Content denom;  // as laid out
        bool binom = false;
    };
    const Case cases[] = {
        {"text style", frac_of(symbols("a"), symbols("b")), false, symbols("a"), symbols("b")},
        {"display style", frac_of(symbols("a"), symbols("b")), true, symbols("a"), symbols("b")},
        {"a wider numerator", frac_of(symbols("abc"), symbols("b")), true, symbols("abc"), symbols("b")},
        {"an empty numerator", frac_of(fnd::content_empty(), symbols("b")), false, fnd::content_empty(), symbols("b")},
        // The grouping parentheses stay dropped in the stacked style.
        {"(a + b) / b", frac_of(symbols("a+b"), symbols("b"), true), true, symbols("a+b"), symbols("b")},
        {"a binomial of one lower entry", fnd::content_new<tmath::BinomElem>({.upper = symbols("n"), .lower = {symbols("k")}}), true,
         symbols("n"), symbols("k"), true},
        {"a binomial of two lower entries",
         fnd::content_new<tmath::BinomElem>({.upper = symbols("n"),
                                             .lower = {symbols("k"), symbols("j")}}), false, symbols("n"),
         symbols("k,j"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& styles = math_styles(chains, c.display ? MathSize::Display : MathSize::Text);
        // The parts are one size below the fraction, text in display and script in text.
        // References measured at another size would throw off each formula below.
        const auto& num_styles = math_styles(chains, c.display ? MathSize::Text : MathSize::Script);
        const auto& denom_styles = math_styles(chains, c.display ? MathSize::Text : MathSize::Script, true);
        // The parts go into a state of their own, so the piece count of the tested one stays that
        // of the element alone.
        MathStateRun run, parts;
        ASSERT_TRUE(lm::layout_math_element(c.element, run.state, styles).has_value());
        // A binomial is an opening parenthesis, the stack and a closing parenthesis; a fraction is
        // the stack alone. This also guards the index below.
        ASSERT_EQ(run.state.pieces.size(), c.binom ? 3U : 1U);
        const lm::MathPiece& piece = run.state.pieces[c.binom ? 1 : 0];
        const tessary::layout::Frame& frame = frame_of(piece);
        const FrameContent content = frame_content(frame);
        const lm::MathPiece n = piece_of(parts, c.num, num_styles);
        const lm::MathPiece d = piece_of(parts, c.denom, denom_styles);

        const double a = lm_pt(HB_OT_MATH_CONSTANT_AXIS_HEIGHT, sz);
        const double t = lm_pt(HB_OT_MATH_CONSTANT_FRACTION_RULE_THICKNESS, sz);
        auto by_style = [&](hb_ot_math_constant_t in_display, hb_ot_math_constant_t in_text) {
            return lm_pt(c.display ? in_display : in_text, sz);
        };
        const double u = by_style(HB_OT_MATH_CONSTANT_FRACTION_NUMERATOR_DISPLAY_STYLE_SHIFT_UP,
                                  HB_OT_MATH_CONSTANT_FRACTION_NUMERATOR_SHIFT_UP);
        const double dn = by_style(HB_OT_MATH_CONSTANT_FRACTION_DENOMINATOR_DISPLAY_STYLE_SHIFT_DOWN,
                                   HB_OT_MATH_CONSTANT_FRACTION_DENOMINATOR_SHIFT_DOWN);
        const double gn = by_style(HB_OT_MATH_CONSTANT_FRACTION_NUM_DISPLAY_STYLE_GAP_MIN,
                                   HB_OT_MATH_CONSTANT_FRACTION_NUMERATOR_GAP_MIN);
        const double gd = by_style(HB_OT_MATH_CONSTANT_FRACTION_DENOM_DISPLAY_STYLE_GAP_MIN,
                                   HB_OT_MATH_CONSTANT_FRACTION_DENOMINATOR_GAP_MIN);
        // Space between the numerator's ink and the top of the rule. With a shift of 7, an axis of
        // 2.5, a rule of 0.4 and a descent of 1 it is 7 - 2.7 - 1 = 3.3; a descent of 4 would
        // leave 0.3, and the minimum gap takes over.
        const double num_gap = std::max(u - (a + t / 2) - n.descent().to_pt(), gn);
        // The lower edge of the rule lies a - t / 2 above the baseline and the denominator's
        // baseline dn below it, so the two distances add up before the ascent is taken off.
        const double denom_gap = std::max(dn + (a - t / 2) - d.ascent().to_pt(), gd);
        const double w = std::max(n.width().to_pt(), d.width().to_pt());
        // The rule's thickness counts for a binomial too, although no rule is drawn there.
        const double height = n.height().to_pt() + num_gap + t + denom_gap + d.height().to_pt();
        const double rule_y = n.height().to_pt() + num_gap + t / 2;
        // A tenth of an em of padding on either side of the wider part.
        EXPECT_NEAR(frame.size().x.to_pt(), w + 0.2 * sz, 1e-6);
        EXPECT_NEAR(frame.size().y.to_pt(), height, 1e-6);
        // The rule is centred on the axis, so the baseline lies one axis height below its middle.
        EXPECT_NEAR(frame.baseline()->to_pt(), rule_y + a, 1e-6);
        // Holds for binomials as well: their parentheses are pieces beside this frame, not runs in
        // it.
        EXPECT_FALSE(frac_has_run(content, "("));
        if (c.binom) {
            EXPECT_TRUE(content.rules.empty());
            // The comma is expected by the word "two" in the case's name, so renaming a case can
            // change what is checked here.
            EXPECT_EQ(frac_has_run(content, ","), std::string_view(c.name).find("two") != std::string_view::npos);
            // The parentheses reach the stack's height, less the short fall, centred on
            // the axis of their font.
            for (const std::size_t i : {std::size_t{0}, std::size_t{2}}) {
                const auto* paren = run.state.pieces[i].as<lm::GlyphPiece>();
                ASSERT_NE(paren, nullptr);
                // A parenthesis may stay up to 0.1 em short of the stack; the last term absorbs
                // rounding.
                EXPECT_GE(paren->height.to_pt(), height - 0.1 * sz - 1e-6);
                // Half the height plus the axis: a parenthesis 20 high with an axis of 2.5 has its
                // baseline 12.5 below its top.
                EXPECT_NEAR(paren->baseline->to_pt(), (paren->height.to_pt() + 2 * a) / 2, 1e-6);
            }
            continue;
        }
        ASSERT_EQ(content.rules.size(), 1U);
        // The rule spans the wider part without the padding, which is why it starts at 0.1 em.
        EXPECT_NEAR(content.rules[0].length, w, 1e-6);
        EXPECT_NEAR(content.rules[0].thickness, t, 1e-9);
        EXPECT_NEAR(content.rules[0].x, 0.1 * sz, 1e-6);
        EXPECT_NEAR(content.rules[0].y, rule_y, 1e-6);
    }
}

TEST(MathFrac, SkewedAndHorizontal)
{
    Chains chains;
    const double sz = text_pt;
    const auto& skewed = frac_styled(chains, tmath::FracStyle::Skewed);
    const auto& horizontal = frac_styled(chains, tmath::FracStyle::Horizontal);
    const double a = lm_pt(HB_OT_MATH_CONSTANT_AXIS_HEIGHT, sz);
    {
        // A set rule makes `a / b` skewed: numerator, slash and denominator in one box.
        MathStateRun run, parts;
        const lm::MathPiece& piece = laid_out(run, frac_of(symbols("a"), symbols("b")), skewed);
        const tessary::layout::Frame& frame = frame_of(piece);
        const FrameContent content = frame_content(frame);
        // The skewed parts are measured in script size, although the chain of the fraction sets no
        // math size itself.
        const lm::MathPiece n = piece_of(parts, symbols("a"), math_styles(chains, MathSize::Script));
        const lm::MathPiece d = piece_of(parts, symbols("b"), math_styles(chains, MathSize::Script, true));
        const double v = lm_pt(HB_OT_MATH_CONSTANT_SKEWED_FRACTION_VERTICAL_GAP, sz);
        const double h = lm_pt(HB_OT_MATH_CONSTANT_SKEWED_FRACTION_HORIZONTAL_GAP, sz);
        // The skewed style draws U+2044, the fraction slash; the horizontal one below uses the
        // ASCII slash.
        const PlacedRun& slash = content.run("\u2044");
        const double target = n.height().to_pt() + d.height().to_pt() + v;
        EXPECT_GE(slash.height, target - 0.1 * sz - 1e-6);
        // The slash may fall short of the target or exceed it, and the box takes the larger
        // height.
        const double box_height = std::max(target, slash.height);
        // The slash is centred in the gap between the parts, so a wide one can start left of the
        // numerator. With a numerator of 4, a gap of 2 and a slash of 14 it starts at 4 + 1 - 7 =
        // -2.
        const double slash_x = n.width().to_pt() + h / 2 - slash.width / 2;
        // In that case everything moves right by the overhang, here 2, so that nothing starts left
        // of the frame. Otherwise the shift is 0.
        const double dx = std::max(0.0, -slash_x);
        EXPECT_NEAR(frame.size().y.to_pt(), box_height, 1e-6);
        // The baseline lies one axis height below the middle of the box, which puts the axis
        // through the middle.
        EXPECT_NEAR(frame.baseline()->to_pt(), box_height / 2 + a, 1e-6);
        EXPECT_NEAR(frame.size().x.to_pt(),
                    std::max(n.width().to_pt() + h + d.width().to_pt(), slash_x + slash.width) + dx, 1e-6);
        EXPECT_NEAR(slash.x, slash_x + dx, 1e-6);
        // Relies on the numerator being the first run in the frame.
        EXPECT_NEAR(content.runs.front().x, dx, 1e-6);
        EXPECT_TRUE(content.rules.empty());
    }
    {
        // Horizontal: three pieces of the row, the slash centred on the axis.
        MathStateRun run;
        ASSERT_TRUE(lm::layout_math_element(frac_of(symbols("a"), symbols("b")), run.state, horizontal).has_value());
        ASSERT_EQ(run.state.pieces.size(), 3U);
        const auto* slash = run.state.pieces[1].as<lm::GlyphPiece>();
        ASSERT_NE(slash, nullptr);
        EXPECT_EQ(slash->run.text.view(), "/");
        EXPECT_NEAR(slash->baseline->to_pt(), (slash->height.to_pt() + 2 * a) / 2, 1e-6);
        // Numerator and denominator keep the full text size here, unlike the script size of the
        // skewed style.
        for (const std::size_t i : {std::size_t{0}, std::size_t{2}})
            EXPECT_NEAR(run.state.pieces[i].as<lm::GlyphPiece>()->run.size.to_pt(), sz, 1e-9);
        EXPECT_EQ(warning_lines(run.engine.sink), "");
    }
    {
        // `(a + b) / b` gets its parentheses back around the numerator, and only there.
        MathStateRun run;
        ASSERT_TRUE(
            lm::layout_math_element(frac_of(symbols("a+b"), symbols("b"), true), run.state, horizontal).has_value());
        // Still three pieces: the parentheses join the numerator's frame instead of adding pieces
        // to the row.
        ASSERT_EQ(run.state.pieces.size(), 3U);
        const FrameContent num = frame_content(frame_of(run.state.pieces[0]));
        EXPECT_TRUE(frac_has_run(num, "(") && frac_has_run(num, ")"));
        // A bare glyph leaves no room for parentheses around the denominator.
        EXPECT_TRUE(run.state.pieces[2].is<lm::GlyphPiece>());
        EXPECT_EQ(warning_lines(run.engine.sink), "");
    }
}
