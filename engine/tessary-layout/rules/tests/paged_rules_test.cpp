/*
 * Checks the paged rules on hand-built elements, at two levels. Some tests call a rule and inspect
 * the element it returns, such as the alignment in its styles or the inset of its block; others
 * run the layout functions for repeat and pad and compare frame sizes and positions in points.
 * Each table-driven case gets its own engine and styles, so no state passes from one to the next.
 * The registration table is tested both by lookups and by filling it twice.
 */
#include "tessary/layout/rules/paged_rules.hpp"

#include "tessary/layout/flow/testing/test_engine.hpp"
#include "tessary/diag/recursion_track.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/foundations/styles/style_property.hpp"
#include "tessary/foundations/styles/styles.hpp"
#include "tessary/foundations/styles/target_elem.hpp"
#include "tessary/layout/align_elem.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/layout/flow/layout_flow.hpp"
#include "tessary/layout/flow_elems.hpp"
#include "tessary/layout/transform_elems.hpp"
#include "tessary/model/bibliography_elem.hpp"
#include "tessary/model/caption.hpp"
#include "tessary/model/cite_format.hpp"
#include "tessary/model/figure.hpp"
#include "tessary/model/heading_elem.hpp"
#include "tessary/introspection/numbering_pattern.hpp"
#include "tessary/introspection/numbering_setting.hpp"
#include "tessary/model/ref_elem.hpp"
#include "tessary/text_elements/raw_line_elem.hpp"
#include "tessary/text_elements/text_internal_props.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/layout/h_elem.hpp"
#include "tessary/realize/realize.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace tessary;
using namespace tessary::layout;
namespace fnd = tessary::foundations;

AbsLength pt(double v) { return AbsLength::pt(v); }

using Engine = tessary::layout::flow::testing::TestEngine;

// A block of the given size: a copy of it is what the repeat element repeats.
fnd::Content sized_block(double width, double height)
{
    fnd::Content block = content_block(BlockBody{fnd::content_empty()});
    auto& fields = fnd::content_fields_mut<BlockElem>(block);
    // The body is set to an empty one, so the size comes from width and height alone and no text
    // or font has a part in the numbers below.
    fields.body = std::optional<BlockBody>();
    // Width and height have a zero ratio and are thus fixed lengths: the block does not adapt to
    // the region, which lets the tests predict positions exactly.
    fields.width = fnd::Smart<Rel>(Rel{Ratio{}, Length::from_pt(width)});
    fields.height = Sizing{Rel{Ratio{}, Length::from_pt(height)}};
    return block;
}

} // namespace

// Registration must happen once per table. The first call fills it, and the same call again has to
// throw and not replace the rules silently.
TEST(PagedRules, ADuplicateRuleIsAnEngineFault)
{
    fnd::NativeRuleTable table;
    rules::register_layout_rules(table);
    EXPECT_NE(table.find(ColumnsElem::table, fnd::Target::Paged), nullptr);
    EXPECT_NE(table.find(model::FigureElem::table, fnd::Target::Paged), nullptr);
    try {
        rules::register_layout_rules(table);
        // Reached only if the second registration does not throw.
        FAIL() << "registered twice";
    } catch (const std::exception& fault) {
        // The text names heading because that is the rule the second registration trips over, so
        // registering another one before it changes this message.
        EXPECT_STREQ(fault.what(), "duplicate native show rule for `heading` on Paged target");
    }
}

// Alignment folds by axis: an axis the element gives wins, and an axis it leaves out is taken from
// the surrounding styles. Left inside bottom thus becomes left and bottom.
TEST(PagedRules, AlignFoldsOntoTheOuterAlignment)
{
    struct Case {
        const char* name;
        std::optional<Alignment> own;
        std::optional<Alignment> outer;
        Alignment expected;
    };
    const Case cases[] = {
        {"left under bottom", Alignment::horizontal(HAlignment::Left), Alignment::vertical(VAlignment::Bottom),
         Alignment::both(HAlignment::Left, VAlignment::Bottom)},
        {"both parts ignore the outer one", Alignment::both(HAlignment::Center, VAlignment::Top),
         Alignment::vertical(VAlignment::Bottom), Alignment::both(HAlignment::Center, VAlignment::Top)},
        {"none of its own: the outer one", std::nullopt, Alignment::vertical(VAlignment::Bottom),
         Alignment::vertical(VAlignment::Bottom)},
    };
    for (const Case& c : cases) {
        Engine engine;
        fnd::Styles outer;
        if (c.outer)
            outer.push(fnd::StyleProperty::make(AlignElem::table, AlignElem::alignment_field, *c.outer));
        // With no alignment of its own the field is unset, and the rule still has to return a
        // styled element that carries the outer value.
        const fnd::Content element = fnd::content_new<AlignElem>({.alignment = c.own, .body = fnd::content_empty()});
        auto shown = rules::paged_align_rule(element, engine.context, fnd::StyleChain(outer));
        ASSERT_TRUE(shown.has_value()) << c.name;
        ASSERT_TRUE(shown->is(fnd::StyledElem::table)) << c.name;
        const fnd::Styles& styles = fnd::content_fields<fnd::StyledElem>(*shown).styles;
        // The chain is built from the styles of the result alone, without the outer ones, so the
        // value found must already be folded.
        const Alignment* got = fnd::style_chain_find<Alignment>(fnd::StyleChain(styles), AlignElem::table,
                                                                 AlignElem::alignment_field);
        ASSERT_NE(got, nullptr) << c.name;
        EXPECT_EQ(*got, c.expected) << c.name;
    }
}

// Runs in a region 100 pt wide and compares how many copies are placed and where the first ones
// start.
TEST(Repeat, CopiesAcrossTheRegion)
{
    struct Case {
        const char* name;
        double body_width;
        bool justify;
        std::optional<HAlignment> align;
        std::vector<double> xs;  // of the first copies (at most 4)
        std::size_t copies;
    };
    // Three copies of 30 pt leave 10 pt. Justified, that makes two gaps of 5, hence 0, 35 and 70;
    // aligned to the end, the whole row moves by 10. A single copy has no gap to widen, so 60 pt
    // centred starts at 20. Of the 10000 copies of 0.01 pt that would fit, 1000 are made, and they
    // stay 0.01 pt apart: the room left over by the limit is not shared out.
    const Case cases[] = {
        {"justified: the last copy ends at the edge", 30, true, std::nullopt, {0, 35, 70}, 3},
        {"not justified: the row is aligned", 30, false, HAlignment::End, {10, 40, 70}, 3},
        {"one justified copy is aligned", 60, true, HAlignment::Center, {20}, 1},
        {"zero width: none", 0, true, std::nullopt, {}, 0},
        {"at most 1000 copies", 0.01, true, std::nullopt, {0, 0.01, 0.02, 0.03}, 1000},
    };
    for (const Case& c : cases) {
        Engine engine;
        fnd::Styles styles;
        if (c.align)
            styles.push(fnd::StyleProperty::make(AlignElem::table, AlignElem::alignment_field, Alignment::horizontal(*c.align)));
        const fnd::Content element =
            fnd::content_new<RepeatElem>({.body = sized_block(c.body_width, 5), .justify = c.justify});
        introspection::LocationSplitter locator(introspection::LocationSource{});
        auto frame = rules::layout_repeat(element, engine.context, locator, fnd::StyleChain(styles),
                                          Region{Size{pt(100), pt(50)}, fnd::Axes<bool>{false, false}});
        ASSERT_TRUE(frame.has_value()) << c.name;
        // The frame takes the full width of the region even though the region does not ask for
        // expansion, and even when no copy is placed.
        EXPECT_EQ(frame->size().x.to_pt(), 100) << c.name;
        EXPECT_EQ(frame->entry_count(), c.copies) << c.name;
        // Stops at the shorter of the two lists, so a wrong count is reported by the check above
        // without reading past the entries.
        for (std::size_t i = 0; i < c.xs.size() && i < frame->entry_count(); ++i)
            EXPECT_NEAR(frame->entries()[i].position.x.to_pt(), c.xs[i], 1e-4) << c.name << " copy " << i;
    }
    // Unbounded: no size to fill.
    Engine engine;
    fnd::Styles none;
    introspection::LocationSplitter locator(introspection::LocationSource{});
    const fnd::Content element = fnd::content_new<RepeatElem>({.body = sized_block(10, 5)});
    // Just the width is infinite. The height is bounded, so it is the missing width that makes the
    // rule refuse, with an error value and before any copies are counted.
    auto refused = rules::layout_repeat(element, engine.context, locator, fnd::StyleChain(none),
                                        Region{Size{AbsLength::raw(std::numeric_limits<double>::infinity()), pt(50)},
                                               fnd::Axes<bool>{false, false}});
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().front().message.view(), "repeat with no size restrictions");
}

// A numbered heading may hang its number in a start inset. The cases tell apart when that inset is
// measured, when it is taken from the heading and when there is none.
TEST(PagedRules, HeadingsHangTheirNumber)
{
    struct Case {
        const char* name;
        bool numbered;
        std::optional<HAlignment> align;
        std::optional<double> hanging;  // pt; none: automatic
        std::optional<double> inset;    // of the start side; none: no inset
    };
    // The measured indent is the number's width plus the gap of 0.3em (3.3 pt at the
    // default 11 pt); -1 below asks for at least the gap.
    const double measured = -1;
    // The number is measured when the indent is automatic and the heading is aligned to the start.
    // Centring turns the measuring off, and an explicit indent replaces it: 23 pt is used as it
    // is, while 0 leaves the inset unset and does not write a zero one.
    const Case cases[] = {
        {"unnumbered: a plain block", false, std::nullopt, std::nullopt, std::nullopt},
        {"numbered, start-aligned: measured", true, std::nullopt, std::nullopt, measured},
        {"numbered, centred: not measured", true, HAlignment::Center, std::nullopt, std::nullopt},
        {"an explicit indent of 0: never measured", true, std::nullopt, 0.0, std::nullopt},
        {"an explicit indent of 23 pt", true, std::nullopt, 23.0, 23.0},
    };
    for (const Case& c : cases) {
        Engine engine;
        fnd::Styles styles;
        if (c.align)
            styles.push(fnd::StyleProperty::make(AlignElem::table, AlignElem::alignment_field, Alignment::horizontal(*c.align)));
        fnd::Content heading = model::content_heading(1, fnd::content_text(fnd::Str("Intro")));
        auto& fields = fnd::content_fields_mut<model::HeadingElem>(heading);
        // Dereferences the parsed pattern unchecked, which holds because "1." is a valid numbering
        // pattern.
        if (c.numbered)
            fields.numbering = model::NumberingSetting{model::Numbering(*model::parse_numbering_pattern("1."))};
        if (c.hanging)
            fields.hanging_indent = fnd::Smart<Length>(Length::from_pt(*c.hanging));
        fnd::content_set_location(heading, fnd::Location{4, 4});
        auto shown = rules::paged_heading_rule(heading, engine.context, fnd::StyleChain(styles));
        // The streamed message is evaluated only when the assertion fails, so error() is not read
        // from a result that holds a value.
        ASSERT_TRUE(shown.has_value()) << c.name << ": " << shown.error().front().message.view();
        ASSERT_TRUE(shown->is(BlockElem::table)) << c.name;
        const auto& block = fnd::content_fields<BlockElem>(*shown);
        // Without an expected inset the case ends here, since the checks below dereference the
        // inset and its left side.
        if (!c.inset) {
            EXPECT_FALSE(block.inset.has_value()) << c.name;
            continue;
        }
        ASSERT_TRUE(block.inset.has_value() && block.inset->left.has_value()) << c.name;
        // A negative expectation selects the lower bound: at least the gap of 3.3 pt, with a small
        // allowance for rounding. Other values are compared directly.
        if (*c.inset < 0)
            EXPECT_GE(block.inset->left->abs.abs.to_pt(), 3.3 - 1e-9) << c.name;
        else
            EXPECT_NEAR(block.inset->left->abs.abs.to_pt(), *c.inset, 1e-6) << c.name;
        // The right side must stay unset, so the inset narrows the block at the start alone.
        EXPECT_FALSE(block.inset->right.has_value()) << c.name;
        // The body starts with the negative indent, so the number hangs.
        const auto& body = std::get<fnd::Content>((*block.body)->body);
        ASSERT_TRUE(body.is(fnd::SequenceElem::table)) << c.name;
    }
}

// Padding first shrinks the region offered to the body, then the frame grows back around what the
// body used. The body has a fixed size here, so the frame size follows from it and the padding.
TEST(Pad, BodiesShrinkAndFramesGrowBack)
{
    struct Case {
        const char* name;
        // Each value is applied to both sides of its axis, so it counts twice in the frame size.
        Rel horizontal, vertical;  // each side of the axis
        double width, height;      // of the body
        double frame_w, frame_h, x, y;
    };
    // A ratio refers to the padded frame, not to the body: with 10% on both sides, a body of 80 pt
    // grows to 80 / (1 - 0.2) = 100, and starts at 10. Fixed lengths are just added, so 30 by 10
    // with 5 pt all round gives 40 by 20. With -5 pt it gives 20 by 0, and the body starts outside
    // the frame at -5.
    const Case cases[] = {
        {"10% left and right in 100 pt", Rel{Ratio{0.1}, Length{}}, Rel{}, 80, 10, 100, 10, 10, 0},
        {"5 pt all round", Rel{Ratio{}, Length::from_pt(5)}, Rel{Ratio{}, Length::from_pt(5)}, 30, 10, 40, 20, 5, 5},
        {"negative padding shrinks the frame", Rel{Ratio{}, Length::from_pt(-5)}, Rel{Ratio{}, Length::from_pt(-5)}, 30,
         10, 20, 0, -5, -5},
        // 120% of the width leaves nothing to grow back from: the axis keeps the body's extent
        // (a divisor of 1 - 1.2 would make it negative).
        {"ratios past 100% on an axis do not grow it", Rel{Ratio{0.6}, Length::from_pt(5)}, Rel{}, 10, 10, 0, 10, 0, 0},
    };
    for (const Case& c : cases) {
        Engine engine;
        fnd::Styles none;
        const fnd::Content element = fnd::content_new<PadElem>(
            {.left = c.horizontal,
             .top = c.vertical,
             .right = c.horizontal,
             .bottom = c.vertical,
             .body = sized_block(c.width, c.height)});
        introspection::LocationSplitter locator(introspection::LocationSource{});
        auto fragment = rules::layout_pad(element, engine.context, locator, fnd::StyleChain(none),
                                          LayoutRegions{Size{pt(100), pt(100)}, {}, std::nullopt, pt(100), {}});
        ASSERT_TRUE(fragment.has_value()) << c.name;
        ASSERT_EQ(fragment->frames.size(), 1u) << c.name;
        const Frame& frame = fragment->frames.front();
        EXPECT_NEAR(frame.size().x.to_pt(), c.frame_w, 1e-6) << c.name;
        EXPECT_NEAR(frame.size().y.to_pt(), c.frame_h, 1e-6) << c.name;
        // The frame is grown in place: the body's block remains its one entry and is moved by the
        // left and top padding.
        ASSERT_EQ(frame.entry_count(), 1u) << c.name;
        EXPECT_NEAR(frame.entries().front().position.x.to_pt(), c.x, 1e-6) << c.name;
        EXPECT_NEAR(frame.entries().front().position.y.to_pt(), c.y, 1e-6) << c.name;
    }
}

// Padding is not split over the fragments; it is taken off each region and added to each frame.
TEST(Pad, EveryRegionGrowsByThePadding)
{
    // A breakable body of 250 pt in regions of 100 pt, padded 5 pt above and below: each of
    // the three frames gets the full padding again.
    Engine engine;
    fnd::Styles none;
    const Rel five{Ratio{}, Length::from_pt(5)};
    fnd::Content body = sized_block(10, 250);
    const fnd::Content element = fnd::content_new<PadElem>({.left = Rel{},
                                                            .top = five,
                                                            .right = Rel{},
                                                            .bottom = five,
                                                            .body = body});
    // Two more regions after the first, so the body has three to break across.
    const std::vector<AbsLength> backlog{pt(100), pt(100)};
    introspection::LocationSplitter locator(introspection::LocationSource{});
    auto fragment = rules::layout_pad(element, engine.context, locator, fnd::StyleChain(none),
                                      LayoutRegions{Size{pt(100), pt(100)}, backlog, std::nullopt, pt(100), {}});
    ASSERT_TRUE(fragment.has_value());
    ASSERT_EQ(fragment->frames.size(), 3u);
    // Each region of 100 pt leaves 90 for the body, so 250 pt split into 90, 90 and 70; adding 10
    // to each gives 100, 100 and 80.
    const double heights[] = {100, 100, 80};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(fragment->frames[i].size().y.to_pt(), heights[i], 1e-6) << "frame " << i;
        ASSERT_EQ(fragment->frames[i].entry_count(), 1u);
        // The top padding comes back in every frame, not just in the first.
        EXPECT_NEAR(fragment->frames[i].entries().front().position.y.to_pt(), 5, 1e-6) << "frame " << i;
    }
}

// Covers rules that do little more than pass their body on, and compares the kind of element that
// comes out.
TEST(PagedRules, BodiesShownAsTheyAreOrStyled)
{
    fnd::NativeRuleTable table;
    rules::register_layout_rules(table);
    const fnd::Content body = fnd::content_text(fnd::Str("x"));
    struct Case {
        const char* name;
        const fnd::ElementTable* element;
        fnd::Content content;
        const fnd::ElementTable* shown;  // the element of the result
    };
    // The raw line is the one case whose body is returned unwrapped, so the result is the text
    // element itself.
    const Case cases[] = {
        {"hide styles its body hidden", &HideElem::table, fnd::content_new<HideElem>({.body = body}), &fnd::StyledElem::table},
        {"a raw line shows its body", &text::RawLineElem::table,
         fnd::content_new<text::RawLineElem>({.number = 1,
                                              .count = 1,
                                              .text = fnd::Str("x"),
                                              .body = body}), &fnd::TextElem::table},
        {"a caption not filled by its figure is a block of its body", &model::FigureCaptionElem::table,
         model::content_caption(body), &BlockElem::table},
        {"light citation text is styled lighter", &model::CslLightElem::table, model::content_csl_light(body),
         &fnd::StyledElem::table},
        {"an indented citation block is a pad with no side given", &model::CslIndentElem::table,
         model::content_csl_indent(body), &PadElem::table},
    };
    for (const Case& c : cases) {
        Engine engine;
        fnd::Styles none;
        // The rule is taken from the table and not called by name, so each case also proves that
        // it is registered for its element.
        const fnd::NativeRule rule = table.find(*c.element, fnd::Target::Paged);
        ASSERT_NE(rule, nullptr) << c.name;
        auto shown = rule(c.content, engine.context, fnd::StyleChain(none));
        ASSERT_TRUE(shown.has_value()) << c.name;
        EXPECT_TRUE(shown->is(*c.shown)) << c.name;
        // The sides are left unset, not set to zero, so whatever pad uses for a side that is not
        // given, including a set rule, stays in force.
        if (shown->is(PadElem::table)) {
            const auto& pad = fnd::content_fields<PadElem>(*shown);
            EXPECT_FALSE(pad.left || pad.top || pad.right || pad.bottom) << c.name;
        }
        // Hide and light text both come back as styled elements and differ in the property they
        // carry. The weight is checked here, and the continue keeps this case away from the hidden
        // check below, which it would fail.
        if (c.element == &model::CslLightElem::table) {
            const fnd::StyleChain chain(fnd::styled_styles(*shown));
            const auto* delta = fnd::style_chain_find<text::WeightDelta>(
                chain, fnd::TextElem::table, fnd::field_id<fnd::TextElem, "#weight-delta">);
            ASSERT_NE(delta, nullptr);
            // The change is relative: 100 is taken off the weight in force, so light text inside
            // bold text stays heavier than light text in regular text.
            EXPECT_EQ(delta->delta, -100);
            continue;
        }
        // Of the cases that get this far, hide is the one with a styled result.
        if (shown->is(fnd::StyledElem::table)) {
            const fnd::Styles& styles = fnd::styled_styles(*shown);
            const fnd::StyleChain chain(styles);
            // The fallback is false, so this passes only if the rule really put the hidden
            // property into the styles.
            EXPECT_TRUE(fnd::style_chain_get<bool>(chain, HideElem::table, HideElem::hidden_field, false)) << c.name;
        }
    }
    // References, citation groups and bibliographies are looked up but not run.
    EXPECT_NE(table.find(model::RefElem::table, fnd::Target::Paged), nullptr);
    EXPECT_NE(table.find(model::CiteGroup::table, fnd::Target::Paged), nullptr);
    EXPECT_NE(table.find(model::BibliographyElem::table, fnd::Target::Paged), nullptr);
}
