// equation_test.cpp - display and inline equations: lines, regions, numbers and line
// items, in Latin Modern Math.
#include "math_world.hpp"

#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_symbol.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/layout/flow/layout_flow.hpp"
#include "tessary/layout/math/equation_fields.hpp"
#include "tessary/layout/math/mod.hpp"
#include "tessary/realize/realize.hpp"
#include "tessary/text/font_math.hpp"
#include "tessary/text_elements/linebreak_elem.hpp"

#include <gtest/gtest.h>

#include <limits>

using namespace tessary;
using namespace math_testing;
namespace lm = tessary::layout::math;
using layout::AbsLength;
using layout::Frame;

namespace {

using EquationRun = RoutedEngine;

// Symbols one after another, "\n" a line break.
fnd::Content equation_body(std::string_view symbols)
{
    std::vector<fnd::Content> items;
    // Works byte by byte, so only ASCII symbols can be given. "a\nb" becomes three items: a
    // symbol, a line break and a symbol.
    for (const char c : symbols)
        items.push_back(c == '\n' ? text::shared_linebreak() : fnd::content_symbol(fnd::Str(std::string(1, c))));
    return fnd::content_sequence(std::move(items));
}

layout::LayoutRegions equation_regions(double width_pt, double height_pt, std::span<const AbsLength> backlog = {})
{
    // The first region's height is also its full height, and the backlog lists the heights of the
    // regions after it. The backlog is a span, so the caller's array must stay alive while the
    // regions are in use; with none given there is no further region to move on to.
    layout::LayoutRegions r;
    r.size = {AbsLength::pt(width_pt), AbsLength::pt(height_pt)};
    r.full = r.size.y;
    r.backlog = backlog;
    return r;
}

void math_fonts(fnd::Styles& s) { font_list(s, {text::font_family_new("new computer modern math")}, false); }

} // namespace

TEST(DisplayEquation, LinesAndRegions)
{
    Chains chains;
    const auto& styles = chains.make(math_fonts);
    {
        // Empty: one frame of 0 × 0.
        EquationRun run;
        auto out = lm::layout_equation_block(lm::make_equation(true, fnd::content_sequence({})), run.engine.context,
                                             run.locator, styles, equation_regions(200, 200));
        ASSERT_TRUE(out.has_value());
        // An empty equation still yields a frame, so a caller can count on one being there; it
        // just takes up no space.
        ASSERT_EQ(out->frames.size(), 1U);
        EXPECT_EQ(out->frames[0].size().x, AbsLength());
        EXPECT_EQ(out->frames[0].size().y, AbsLength());
    }
    {
        // Unnumbered: as wide as its widest line, not the region; no warning in a math font.
        EquationRun run;
        auto out = lm::layout_equation_block(lm::make_equation(true, equation_body("a+b\nc")), run.engine.context,
                                             run.locator, styles, equation_regions(200, 200));
        ASSERT_TRUE(out.has_value());
        ASSERT_EQ(out->frames.size(), 1U);
        // Far below the 200pt on offer, which shows that the frame is not stretched to the region.
        EXPECT_LT(out->frames[0].size().x.to_pt(), 60.0);
        // Two stacked lines must come out taller than the text size of 11pt.
        EXPECT_GT(out->frames[0].size().y.to_pt(), 11.0);
        EXPECT_EQ(warning_lines(run.engine.sink), "");
    }
    {
        // Breakable, three lines in regions a line and a half high: each line in its own
        // region, each at the top of its frame.
        Chains breakable;
        // The breakable flag is set through the block element's field table. The lookup by name is
        // dereferenced straight away, so the name must match an existing field.
        const auto& split = breakable.make([](fnd::Styles& s) {
            math_fonts(s);
            s.push(fnd::StyleProperty::make(layout::BlockElem::table,
                                            *layout::BlockElem::table.element_field_id("breakable"), true));
        });
        // The first region plus these two make three regions of 12pt, one for each line of the
        // equation.
        const AbsLength backlog[] = {AbsLength::pt(12), AbsLength::pt(12)};
        EquationRun run;
        auto out = lm::layout_equation_block(lm::make_equation(true, equation_body("a\nb\nc")), run.engine.context,
                                             run.locator, split, equation_regions(200, 12, backlog));
        ASSERT_TRUE(out.has_value());
        EXPECT_EQ(out->frames.size(), 3U);
        // With nowhere to go, all lines stay in one piece and overflow.
        EquationRun alone;
        // The same styles and the same 12pt region but no backlog: breaking is allowed, yet there
        // is nowhere to continue, so the lines stay in one frame.
        auto one = lm::layout_equation_block(lm::make_equation(true, equation_body("a\nb\nc")), alone.engine.context,
                                             alone.locator, split, equation_regions(200, 12));
        ASSERT_TRUE(one.has_value());
        EXPECT_EQ(one->frames.size(), 1U);
    }
    {
        // Wider than the region: as wide as the region, with one warning at the equation.
        EquationRun run;
        fnd::Content equation = lm::make_equation(true, equation_body("a+b+c+d+e"));
        // The equation is given a span so that the check below can tie the warning to it; the
        // comparison is with equation.span(), not with this number.
        equation.set_span(syntax::Span::from_raw(0x1234'0000'0100));
        auto out = lm::layout_equation_block(equation, run.engine.context, run.locator, styles, equation_regions(20, 200));
        ASSERT_TRUE(out.has_value());
        ASSERT_EQ(out->frames.size(), 1U);
        // The content is wider than 20pt, but the frame reports the region's width, and the excess
        // runs over its edge.
        EXPECT_EQ(out->frames[0].size().x, AbsLength::pt(20));
        ASSERT_EQ(run.engine.sink.warnings().size(), 1U);
        const auto& warning = run.engine.sink.warnings().front();
        EXPECT_EQ(warning.span, equation.span());
        // Only the start and the end of the message are compared, because the amount between them
        // depends on the font's measurements.
        EXPECT_TRUE(std::string_view(warning.message.view()).starts_with("equation is "));
        EXPECT_TRUE(std::string_view(warning.message.view()).ends_with("pt wider than the available width"));
    }
    {
        // A font without MATH: laid out with the warning.
        Chains mono;
        const auto& plain = mono.make([](fnd::Styles& s) { font_list(s, {text::font_family_new("dejavu sans mono")}, false); });
        EquationRun run;
        auto out = lm::layout_equation_block(lm::make_equation(true, equation_body("x")), run.engine.context,
                                             run.locator, plain, equation_regions(200, 200));
        // The missing math table is a warning and not an error, so a result must still come back.
        ASSERT_TRUE(out.has_value());
        EXPECT_EQ(warning_lines(run.engine.sink), "current font is not designed for math\n  hint: rendering may be poor\n");
    }
}

namespace {

// Builds lines of 40 by 10pt with the baseline at 8, their tops 15pt apart. The height leaves out
// the 5pt after the last line: three lines give 45 - 5 = 40. For no lines the formula would give
// -5, hence the separate 0.
lm::MathLineStack number_stack(int lines)
{
    lm::MathLineStack stack;
    for (int i = 0; i < lines; ++i) {
        Frame line = layout::frame_new_hard({AbsLength::pt(40), AbsLength::pt(10)});
        line.set_baseline(AbsLength::pt(8));
        stack.lines.emplace_back(std::move(line), layout::Point{AbsLength(), AbsLength::pt(15 * i)});
    }
    stack.size = {AbsLength::pt(40), AbsLength::pt(lines == 0 ? 0 : 15 * lines - 5)};
    return stack;
}

// The number is 12pt wide throughout; only its ascent and descent vary, and its baseline lies at
// the ascent.
Frame number_frame(double ascent, double descent)
{
    Frame f = layout::frame_new_hard({AbsLength::pt(12), AbsLength::pt(ascent + descent)});
    f.set_baseline(AbsLength::pt(ascent));
    return f;
}

// Where the number landed: the position of the last item of the frame (hard frames are
// kept as one item each).
layout::Point number_position(const Frame& f)
{
    // Records a failure for an empty frame but returns the origin instead of calling back() on an
    // empty list. Taking the last item relies on the number being added after the equation's
    // lines.
    EXPECT_FALSE(f.entries().empty());
    return f.entries().empty() ? layout::Point{} : f.entries().back().position;
}

} // namespace

TEST(DisplayEquation, PlacingTheNumber)
{
    using layout::FixedAlignment;
    using layout::VAlignment;
    // The gap includes the number itself: 12pt of number and 5pt of clear space.
    const AbsLength gap = AbsLength::pt(17);
    struct Case {
        const char* name;
        int lines;
        double number_ascent, number_descent;
        lm::NumberSide side;
        VAlignment v;
        FixedAlignment align;
        double width;
        double x, y, frame_width, frame_height;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // A number at the end starts at 200 - 12 = 188. With infinite width the frame is 40 + 2 * 17 =
    // 74 wide, so the number starts at 62. The taller number needs 12pt above the baseline and 5
    // below, which makes the frame 17 high. Among three lines the number takes the top of the
    // first line, 0, of the middle one, 15, or of the last, 30. With no lines the frame gets its
    // height, 10, from the number alone.
    const Case cases[] = {
        {"one line, on its baseline", 1, 8, 2, lm::NumberSide::End, VAlignment::Horizon, FixedAlignment::Center, 200,
         188, 0, 200, 10},
        {"one line, a taller number grows the frame", 1, 12, 5, lm::NumberSide::End, VAlignment::Bottom,
         FixedAlignment::Center, 200, 188, 0, 200, 17},
        {"infinite width: the equation and twice the gap", 1, 8, 2, lm::NumberSide::End, VAlignment::Horizon,
         FixedAlignment::Center, inf, 62, 0, 74, 10},
        {"three lines, at the top", 3, 8, 2, lm::NumberSide::Start, VAlignment::Top, FixedAlignment::Center, 200, 0, 0,
         200, 40},
        {"three lines, at the bottom", 3, 8, 2, lm::NumberSide::End, VAlignment::Bottom, FixedAlignment::Center, 200,
         188, 30, 200, 40},
        {"three lines, in the middle", 3, 8, 2, lm::NumberSide::End, VAlignment::Horizon, FixedAlignment::Center, 200,
         188, 15, 200, 40},
        {"empty, the number at its top", 0, 8, 2, lm::NumberSide::End, VAlignment::Horizon, FixedAlignment::Center, 200,
         188, 0, 200, 10},
    };
    for (const Case& c : cases) {
        // The 3pt is the distance used when the number has to go on a line of its own. In these
        // cases the two fit side by side, so it does not enter the expected values.
        const lm::EquationPlacement placement{c.align, FixedAlignment::Start, AbsLength::pt(c.width), AbsLength::pt(3)};
        const Frame f = lm::place_equation_number(number_stack(c.lines), number_frame(c.number_ascent, c.number_descent),
                                                  c.side, c.v, placement, gap);
        EXPECT_DOUBLE_EQ(number_position(f).x.to_pt(), c.x) << c.name;
        EXPECT_DOUBLE_EQ(number_position(f).y.to_pt(), c.y) << c.name;
        EXPECT_DOUBLE_EQ(f.size().x.to_pt(), c.frame_width) << c.name;
        EXPECT_DOUBLE_EQ(f.size().y.to_pt(), c.frame_height) << c.name;
    }
    // Start-aligned with the number at the start: the equation moves over by the gap.
    const Frame moved = lm::place_equation_number(
        number_stack(1), number_frame(8, 2), lm::NumberSide::Start, VAlignment::Horizon,
        lm::EquationPlacement{FixedAlignment::Start, FixedAlignment::Start, AbsLength::pt(200), {}}, gap);
    // The equation's line is the first item and the number the last. At 17 the equation stands 5pt
    // clear of a number that ends at 12.
    EXPECT_DOUBLE_EQ(moved.entries().front().position.x.to_pt(), 17.0);
}

// An equation of 40pt with a number 12pt wide and a 5pt gap: it keeps clear of the number,
// and where the two do not fit side by side the number goes on a line of its own (3pt
// below the equation at the end of the text's direction, above it at the start). An
// equation wider than the region is set from the start edge.
TEST(DisplayEquation, ANumberThatWouldTouchTheEquationMovesAway)
{
    using layout::FixedAlignment;
    using layout::VAlignment;
    const AbsLength gap = AbsLength::pt(17);
    struct Case {
        const char* name;
        lm::NumberSide side;
        FixedAlignment align;
        FixedAlignment start;
        double width;
        double equation_x, equation_y, number_x, number_y, frame_height;
    };
    // Side by side the two need 40 + 17 = 57pt. At 70 the centred equation would end at 55, only
    // 3pt from the number at 58, so it is centred in the remaining 53: (53 - 40) / 2 = 6.5, or 17
    // + 6.5 = 23.5 with the number on the left. At 50 they no longer fit: the second row starts at
    // 10 + 3 = 13 and the frame is 13 + 10 = 23 high. At 30 the equation starts at 0, or at 30 -
    // 40 = -10 when set from the right edge.
    const Case cases[] = {
        {"centred, room to spare", lm::NumberSide::End, FixedAlignment::Center, FixedAlignment::Start, 200, 80, 0, 188,
         0, 10},
        {"centred it would touch: centred in the room left", lm::NumberSide::End, FixedAlignment::Center,
         FixedAlignment::Start, 70, 6.5, 0, 58, 0, 10},
        {"the same at the start side", lm::NumberSide::Start, FixedAlignment::Center, FixedAlignment::Start, 70, 23.5,
         0, 0, 0, 10},
        {"just too narrow: the number below", lm::NumberSide::End, FixedAlignment::Center, FixedAlignment::Start, 50, 5,
         0, 38, 13, 23},
        {"just too narrow at the start side: the number above", lm::NumberSide::Start, FixedAlignment::Center,
         FixedAlignment::Start, 50, 5, 13, 0, 0, 23},
        {"start-aligned with the number at the end", lm::NumberSide::End, FixedAlignment::Start, FixedAlignment::Start,
         50, 0, 0, 38, 13, 23},
        {"wider than the region: from the start edge", lm::NumberSide::End, FixedAlignment::Center,
         FixedAlignment::Start, 30, 0, 0, 18, 13, 23},
        {"wider, right to left: from the right edge, the number below at the left", lm::NumberSide::Start,
         FixedAlignment::Center, FixedAlignment::End, 30, -10, 0, 0, 13, 23},
        {"right to left with the number at the right: above", lm::NumberSide::End, FixedAlignment::Center,
         FixedAlignment::End, 50, 5, 13, 38, 0, 23},
    };
    for (const Case& c : cases) {
        // Here the start edge and the 3pt row distance do matter: the first decides where an
        // overflowing equation begins and whether the number goes above or below, the second sets
        // the height of 23.
        const lm::EquationPlacement placement{c.align, c.start, AbsLength::pt(c.width), AbsLength::pt(3)};
        const Frame f = lm::place_equation_number(number_stack(1), number_frame(8, 2), c.side, VAlignment::Horizon,
                                                  placement, gap);
        // One line and one number, so the first entry is the equation and the last is the number.
        // Fewer than two would make the checks below read the same item twice.
        ASSERT_EQ(f.entries().size(), 2U) << c.name;
        EXPECT_DOUBLE_EQ(f.entries().front().position.x.to_pt(), c.equation_x) << c.name;
        EXPECT_DOUBLE_EQ(f.entries().front().position.y.to_pt(), c.equation_y) << c.name;
        EXPECT_DOUBLE_EQ(number_position(f).x.to_pt(), c.number_x) << c.name;
        EXPECT_DOUBLE_EQ(number_position(f).y.to_pt(), c.number_y) << c.name;
        // The frame has the region's width even where the equation is 10pt wider and runs out of
        // it.
        EXPECT_DOUBLE_EQ(f.size().x.to_pt(), c.width) << c.name;
        EXPECT_DOUBLE_EQ(f.size().y.to_pt(), c.frame_height) << c.name;
    }
    // Without a number: as wide as the line when it fits, else the region's width from the
    // start edge.
    for (const auto& [width, start, frame_width, x] :
         {std::tuple{200.0, FixedAlignment::Start, 40.0, 0.0}, std::tuple{30.0, FixedAlignment::Start, 30.0, 0.0},
          std::tuple{30.0, FixedAlignment::End, 30.0, -10.0}}) {
        // Centre alignment leaves no mark when the line fits: the frame shrinks to 40 and the line
        // sits at 0, not at the 80 that centring in 200 would give. At 30 the line overflows by
        // 10pt, to the right when set from the start edge, or to the left, at -10, when set from
        // the end.
        const Frame f = lm::equation_piece_frame(
            number_stack(1), lm::EquationPlacement{FixedAlignment::Center, start, AbsLength::pt(width), {}});
        EXPECT_DOUBLE_EQ(f.size().x.to_pt(), frame_width);
        EXPECT_DOUBLE_EQ(f.entries().front().position.x.to_pt(), x);
    }
}

TEST(InlineEquation, ItemsAndEdges)
{
    Chains chains;
    const auto& styles = chains.make(math_fonts);
    const layout::Size region{AbsLength::pt(200), AbsLength::pt(200)};
    {
        EquationRun run;
        auto items = lm::layout_equation_inline(lm::make_equation(false, equation_body("a+b=c")), run.engine.context,
                                                run.locator, styles, region);
        ASSERT_TRUE(items.has_value());
        // The two operators each bring one weak spacing, at indexes 1 and 3, between the remaining
        // items. Such a spacing is a separate item and not part of a frame, so the paragraph can
        // treat it as space of its own.
        ASSERT_EQ(items->size(), 5U);
        EXPECT_TRUE(std::holds_alternative<lm::MathWeakSpacing>((*items)[1]));
        EXPECT_TRUE(std::holds_alternative<lm::MathWeakSpacing>((*items)[3]));
    }
    {
        // Lower-case letters still reach the cap height, and never below the baseline.
        EquationRun run;
        auto items = lm::layout_equation_inline(lm::make_equation(false, equation_body("ac")), run.engine.context,
                                                run.locator, styles, region);
        ASSERT_TRUE(items.has_value());
        // Without an operator there is no spacing to split at, so both letters share one frame.
        ASSERT_EQ(items->size(), 1U);
        const Frame& f = std::get<Frame>((*items)[0]);
        // The font's cap height is a fraction of the font size, here the default 11pt.
        const double cap = shared_world().at(0).metrics().cap_height * 11.0;
        // The letters a and c are lower than a capital, so a baseline equal to the cap height
        // means the frame's top was raised beyond the ink. This keeps the height that the equation
        // adds to a text line independent of such low letters.
        EXPECT_NEAR(f.baseline()->to_pt(), cap, 1e-6);
        // A bottom edge above the baseline would make the frame shorter than its own ascent;
        // equality is allowed for content that ends on the baseline.
        EXPECT_GE(f.size().y.to_raw(), f.baseline()->to_raw());
    }
    {
        // A line break in the middle: one frame.
        EquationRun run;
        auto items = lm::layout_equation_inline(lm::make_equation(false, equation_body("a+\nb")), run.engine.context,
                                                run.locator, styles, region);
        ASSERT_TRUE(items.has_value());
        // The plus sign does not split the equation here: once there are several lines they are
        // stacked in a single frame, which the paragraph cannot break apart.
        EXPECT_EQ(items->size(), 1U);
    }
}
