// root_test.cpp - radicals in Latin Modern Math: the sign over its cramped radicand, the
// rule from the sign's edge, the index raised in front; every distance from the font's
// constants as HarfBuzz reads them.
#include "math_layouters.hpp"

#include "tessary/layout/math/style.hpp"
#include "tessary/math/root_elem.hpp"
#include "tessary/text_elements/linebreak_elem.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace tessary;
using namespace math_testing;
using layout::AbsLength;
using tmath::MathSize;

// Each case is laid out whole, then its radicand and index once more on their own. The expected
// places are computed from those parts and the font's constants, and compared with the runs and
// the rule found in the finished frame.
TEST(MathRoot, SignRuleAndIndexFromTheConstants)
{
    Chains chains;
    const auto& text = math_styles(chains, MathSize::Text);
    const auto& display = math_styles(chains, MathSize::Display);
    const auto& text_cramped = math_styles(chains, MathSize::Text, true);
    const auto& display_cramped = math_styles(chains, MathSize::Display, true);
    // The index is measured in script-script size in every case, whether the root itself is in
    // text or display size.
    const auto& tiny = math_styles(chains, MathSize::ScriptScript);
    // `math.sqrt` leaves the index to the styles: a set rule's here.
    const auto& ruled = chains.make([](fnd::Styles& s) {
        font_list(s, {text::font_family_new("new computer modern math")}, false);
        s.push(fnd::StyleProperty::make(tmath::RootElem::table, *tmath::RootElem::table.element_field_id("index"),
                                        symbols("3")));
    });
    // One size serves text and display alike: the constants are scaled by it in both, and only the
    // choice of gap differs.
    const double sz = text_pt;
    const fnd::Content two_lines = fnd::content_sequence({symbols("x"), text::shared_linebreak(), symbols("y")});
    const fnd::Content tall_index =
        fnd::content_sequence({symbols("1"), text::shared_linebreak(), symbols("2"), text::shared_linebreak(),
                               symbols("3")});
    struct Case {
        const char* name;
        std::optional<fnd::Content> index;  // on the element
        fnd::Content radicand;
        bool display;
        const fnd::StyleChain* styles = nullptr;  // else text or display
        std::optional<fnd::Content> drawn_index;  // what is drawn, when not the element's
        bool multiline = false;
    };
    const Case cases[] = {
        {"no index", std::nullopt, symbols("x"), false},
        {"display gap", std::nullopt, symbols("x"), true},
        {"an index with a negative kern sum", symbols("."), symbols("x"), false},
        {"a digit index", symbols("3"), symbols("x"), false},
        {"a wide index", symbols("abcd"), symbols("x"), false},
        {"a tall index", tall_index, symbols("x"), false},
        {"a tall radicand", std::nullopt, symbols("\u2211"), true},
        {"an empty radicand", std::nullopt, fnd::content_empty(), false},
        {"a radicand of two lines", std::nullopt, two_lines, false, nullptr, std::nullopt, true},
        {"math.sqrt takes the styles' index", std::nullopt, symbols("x"), false, &ruled, symbols("3")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Styles of the case's own come first, then display, then text; the cramped chain is
        // chosen in the same order so that the two stay a pair.
        const fnd::StyleChain& styles = c.styles ? *c.styles : c.display ? display : text;
        const fnd::StyleChain& cramped = c.styles ? *c.styles : c.display ? display_cramped : text_cramped;
        MathStateRun run;
        const lm::MathPiece& piece = laid_out(run, tmath::content_root(c.index, c.radicand), styles);
        const tessary::layout::Frame& frame = frame_of(piece);
        const FrameContent content = frame_content(frame);
        // The radicand as it is laid out on its own, cramped.
        MathStateRun part_run;
        const lm::MathPiece radicand = piece_of(part_run, c.radicand, cramped);
        const double r_width = radicand.width().to_pt();
        const double r_height = radicand.height().to_pt();
        const double axis = lm_pt(HB_OT_MATH_CONSTANT_AXIS_HEIGHT, sz);
        // A radicand of several lines is centred on the axis instead of keeping a baseline of its
        // own: 20pt of height with an axis at 2.5pt give an ascent of 12.5pt.
        const double r_ascent = c.multiline ? r_height / 2 + axis : radicand.ascent().to_pt();

        const double t = lm_pt(HB_OT_MATH_CONSTANT_RADICAL_RULE_THICKNESS, sz);
        const double gap0 = lm_pt(c.display ? HB_OT_MATH_CONSTANT_RADICAL_DISPLAY_STYLE_VERTICAL_GAP
                                            : HB_OT_MATH_CONSTANT_RADICAL_VERTICAL_GAP,
                                  sz);
        const PlacedRun& sign = content.run("\u221A");
        ASSERT_EQ(content.rules.size(), 1U);
        const PlacedRule& rule = content.rules[0];
        // The sign covers radicand, gap and rule; any room it has beyond is shared.
        EXPECT_GE(sign.height, r_height + t + gap0 - 1e-6);
        // Half the room left over goes above the radicand: gap0 + (sign - t - r - gap0) / 2 is the
        // expression here. A sign of 20, rule 0.4, radicand 10 and gap0 1.6 leave 8, so the gap is
        // 1.6 + 4 = 5.6. The maximum keeps gap0 when nothing is left.
        const double gap = std::max(gap0, (sign.height - t - r_height + gap0) / 2);
        EXPECT_NEAR(rule.thickness, t, 1e-9);
        EXPECT_NEAR(rule.length, r_width, 1e-6);
        EXPECT_NEAR(rule.x, sign.x + sign.width, 1e-6);
        const double baseline = frame.baseline()->to_pt();
        // The rule's y is the middle of its stroke, so half the thickness leads to its lower edge.
        const double radicand_y = rule.y + t / 2 + gap;  // top of the radicand
        EXPECT_NEAR(baseline - radicand_y, r_ascent, 1e-6);
        // The top of the sign meets the upper edge of the rule, half the thickness above the
        // rule's y.
        EXPECT_NEAR(sign.y - sign.ascent, radicand_y - gap - t, 1e-6);

        const double inner_ascent = r_ascent + gap + t + lm_pt(HB_OT_MATH_CONSTANT_RADICAL_EXTRA_ASCENDER, sz);
        // What the sign does not need above the baseline hangs below it: a sign of 20 with an
        // ascent of 8, gap 5.6 and rule 0.4 leaves 6.
        const double descent = sign.height - (r_ascent + gap + t);
        EXPECT_NEAR(frame.size().y.to_pt() - baseline, descent, 1e-6);
        const std::optional<fnd::Content> index = c.drawn_index ? c.drawn_index : c.index;
        if (!index) {
            EXPECT_NEAR(sign.x, 0.0, 1e-9);
            EXPECT_NEAR(baseline, inner_ascent, 1e-6);
            EXPECT_NEAR(frame.size().x.to_pt(), sign.width + r_width, 1e-6);
            continue;
        }
        MathStateRun index_run;
        const lm::MathPiece drawn = piece_of(index_run, *index, tiny);
        const double kern_before = lm_pt(HB_OT_MATH_CONSTANT_RADICAL_KERN_BEFORE_DEGREE, sz);
        // The font's kern after the index can be negative and pull the sign back under it. A width
        // of 2 with kerns 3 and -6 sums to -1: the sign then stays at 0, and the index moves right
        // by 1, to 4.
        const double offset =
            drawn.width().to_pt() + kern_before + lm_pt(HB_OT_MATH_CONSTANT_RADICAL_KERN_AFTER_DEGREE, sz);
        const double raise = lm_percent(HB_OT_MATH_CONSTANT_RADICAL_DEGREE_BOTTOM_RAISE_PERCENT) / 100.0;
        // The index is raised by a share of the difference between ascent and descent, 6 for 60%
        // of 12 - 2; its own descent is added so that its bottom edge, not its baseline, sits
        // there.
        const double shift_up = raise * (inner_ascent - descent) + drawn.descent().to_pt();
        EXPECT_NEAR(sign.x, std::max(offset, 0.0), 1e-6);
        // An index that reaches above the sign makes the frame taller, which moves the baseline
        // down.
        EXPECT_NEAR(baseline, std::max(inner_ascent, shift_up + drawn.ascent().to_pt()), 1e-6);
        EXPECT_NEAR(frame.size().x.to_pt(), std::max(offset, 0.0) + sign.width + r_width, 1e-6);
        // The index's first run starts its frame.
        const PlacedRun& first = content.runs.front();
        EXPECT_NE(first.text, "\u221A");
        // Position and size are checked only for an index that is one symbol element on the root
        // itself. The tall index is a sequence of lines, and the ruled case has no index on its
        // element.
        if (c.index && c.index->is(fnd::SymbolElem::table)) {
            EXPECT_NEAR(first.x, kern_before - std::min(offset, 0.0), 1e-6);
            EXPECT_NEAR(first.size, text_pt * lm_percent(HB_OT_MATH_CONSTANT_SCRIPT_SCRIPT_PERCENT_SCALE_DOWN) / 100.0,
                        1e-9);
        }
        // The string view compares the characters, where plain pointers would compare addresses.
        // Renaming the case in the table without changing it here would drop this check silently.
        if (std::string_view(c.name) == "an index with a negative kern sum") {
            EXPECT_LT(offset, 0.0) << "the case needs a sum below zero";
        }
        if (std::string_view(c.name) == "a tall index") {
            EXPECT_GT(shift_up + drawn.ascent().to_pt(), inner_ascent) << "the case needs an index above the sign";
        }
    }
}
