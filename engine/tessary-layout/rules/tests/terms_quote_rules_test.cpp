/*
 * Calls the paged rules for term lists and quotes directly, without a rule table, and takes the
 * returned content apart layer by layer. The terms test varies spacing, indents and text direction
 * and follows the result from the optional leading space through styles, padding and stack down to
 * the parts of each item. The quote test walks through inline and block quotes with and without an
 * attribution. Type checks come before field access throughout, because each layer is read as the
 * element the check has just confirmed.
 */
#include "tessary/layout/rules/terms_quote_rules.hpp"

#include "rule_engine.hpp"

#include "tessary/diag/recursion_track.hpp"
#include "tessary/foundations/elements/element_pdf_marker.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_space.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/foundations/styles/style_property.hpp"
#include "tessary/layout/align_elem.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/layout/flow_elems.hpp"
#include "tessary/layout/h_elem.hpp"
#include "tessary/layout/stack_elem.hpp"
#include "tessary/layout/v_elem.hpp"
#include "tessary/model/cite_elems.hpp"
#include "tessary/model/list_elems.hpp"
#include "tessary/model_core/list_item_elems.hpp"
#include "tessary/model/quote_elem.hpp"
#include "tessary/text_elements/text_props.hpp"

#include <gtest/gtest.h>

namespace {

using namespace tessary;
using namespace tessary::layout;
namespace fnd = tessary::foundations;

using TermsQuoteRulesEngine = rules::testing::RuleEngine;

fnd::Content txt(const char* s) { return fnd::content_text(fnd::Str(s)); }

// Builds a two-item list, a/first and b/second, whose three settings may each stay unset, so that
// a case can reach the rule's own defaults.
fnd::Content terms(std::optional<bool> tight, std::optional<Length> indent, std::optional<Length> hanging)
{
    std::vector<fnd::Content> items{model::content_term_item(txt("a"), txt("first")),
                                    model::content_term_item(txt("b"), txt("second"))};
    // The constructor takes a plain bool, so an unset tight goes in as true here; the assignment
    // below then puts the optional back, and the rule sees nullopt again.
    fnd::Content list = model::content_terms(std::move(items), tight.value_or(true));
    auto& fields = fnd::content_fields_mut<model::TermsElem>(list);
    fields.tight = tight;
    fields.indent = indent;
    fields.hanging_indent = hanging;
    return list;
}

Length em(double v) { return Length{AbsLength(), Em(v)}; }

// Uses at, so a sequence that is too short throws and fails the test instead of reading past its
// end. The result is a reference into the sequence, which has to stay alive while it is used.
const fnd::Content& child(const fnd::Content& sequence, std::size_t i) { return fnd::sequence_children(sequence).at(i); }

} // namespace

TEST(TermsRule, StacksHangingItemsPaddedOnTheStartSide)
{
    struct Case {
        const char* name;
        std::optional<bool> tight;
        // Unset values have expected defaults: tight counts as true, indent as zero and hanging as
        // 2em. The first case therefore pads by 0 + 2em = 2em.
        std::optional<Length> indent, hanging;
        std::optional<Direction> dir;
        // Sum of indent and hanging indent. Absolute and em parts add separately, so 10pt and 1em
        // give a length holding both, with no font size needed.
        Length start_pad;          // on the start side; the other sides are 0
        Side start;
        // False when the hanging indent is zero, since there is then nothing to take back.
        bool unpad;                // each item begins with h(-hanging)
        // 0.65em for a tight list and 1.2em for a wide one.
        Length gutter;             // the stack's spacing
        bool leading_v;            // glued weak v before the list
    };
    const Case cases[] = {
        {"defaults: 2em hanging indent", std::nullopt, std::nullopt, std::nullopt, std::nullopt, em(2), Side::Left, true,
         em(0.65), true},
        {"no indents: no unpad, no padding", std::nullopt, Length{}, Length{}, std::nullopt, Length{}, Side::Left, false,
         em(0.65), true},
        {"indent and hanging add up", std::nullopt, Length::from_pt(10), em(1), std::nullopt,
         Length{AbsLength::pt(10), Em(1)}, Side::Left, true, em(0.65), true},
        {"right to left: padded on the right", std::nullopt, std::nullopt, std::nullopt, Direction::Rtl, em(2),
         Side::Right, true, em(0.65), true},
        {"wide: paragraph spacing, no leading spacing", false, std::nullopt, std::nullopt, std::nullopt, em(2),
         Side::Left, true, em(1.2), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TermsQuoteRulesEngine engine;
        fnd::Styles styles;
        // The direction is set as a text style and not on the list, so the rule has to read it
        // from the style chain. Right to left moves the padding from the left side to the right.
        if (c.dir)
            fnd::set_field<fnd::TextElem, "dir">(styles, text::TextDir{fnd::Smart<Direction>(*c.dir)});
        auto shown = rules::paged_terms_rule(terms(c.tight, c.indent, c.hanging), engine.context, fnd::StyleChain(styles));
        ASSERT_TRUE(shown.has_value());

        // Starts as the whole result, which is right for a wide list. For a tight list the result
        // is a sequence of spacing and list, and the second child replaces it below.
        fnd::Content styled = *shown;
        if (c.leading_v) {
            ASSERT_TRUE(shown->is(fnd::SequenceElem::table));
            const fnd::Content& v = child(*shown, 0);
            ASSERT_TRUE(v.is(VElem::table));
            const auto& vf = fnd::content_fields<VElem>(v);
            EXPECT_EQ(vf.amount, (Spacing{Rel{Ratio{}, em(0.65)}}));
            EXPECT_EQ(vf.weak, std::optional<bool>(true));
            EXPECT_EQ(vf.attach, std::optional<bool>(true));
            styled = child(*shown, 1);
        }
        ASSERT_TRUE(styled.is(fnd::StyledElem::table));
        // The padded list is wrapped in a style that marks its content as being inside a term
        // list. The lookup gives a null pointer when the wrapper does not set that field, hence
        // the check before reading it.
        const bool* in_list = fnd::style_chain_find<bool>(fnd::StyleChain(fnd::styled_styles(styled)), model::TermsElem::table,
                                                          model::TermsElem::in_term_list_field);
        ASSERT_NE(in_list, nullptr);
        EXPECT_TRUE(*in_list);

        const fnd::Content& pad = fnd::styled_child(styled);
        ASSERT_TRUE(pad.is(PadElem::table));
        const auto& pf = fnd::content_fields<PadElem>(pad);
        // The start side gets this value and the opposite side an explicit zero. Every side must
        // be set: an unset optional would not equal the zero expected here.
        const Rel want{Ratio{}, c.start_pad};
        EXPECT_EQ(pf.left, std::optional<Rel>(c.start == Side::Left ? want : Rel{}));
        EXPECT_EQ(pf.right, std::optional<Rel>(c.start == Side::Right ? want : Rel{}));
        EXPECT_EQ(pf.top, std::optional<Rel>(Rel{}));
        EXPECT_EQ(pf.bottom, std::optional<Rel>(Rel{}));

        ASSERT_TRUE(pf.body.is(StackElem::table));
        const auto& sf = fnd::content_fields<StackElem>(pf.body);
        // The stack direction stays unset, so the rule leaves that choice to the style chain or
        // the default.
        EXPECT_FALSE(sf.dir.has_value());
        // The outer optional says that the field is set, the inner one that it holds a spacing and
        // not none.
        EXPECT_EQ(sf.spacing, (std::optional<std::optional<Spacing>>(Spacing{Rel{Ratio{}, c.gutter}})));
        ASSERT_EQ(sf.children.size(), 2U);
        for (const StackChild& item : sf.children) {
            const fnd::Content& body = std::get<fnd::Content>(item.child);
            ASSERT_TRUE(body.is(fnd::PdfMarkerTagElem::table));
            const fnd::Content& seq = fnd::content_fields<fnd::PdfMarkerTagElem>(body).body;
            const auto& parts = fnd::sequence_children(seq);
            // Index of the term within the item: 1 when the negative space comes first, otherwise
            // 0.
            const std::size_t first = c.unpad ? 1 : 0;
            // An item is an optional negative space, then term, separator and description, then a
            // paragraph break if the list is wide. The defaults give 1 + 3 + 0 = 4 parts, the case
            // without indents 0 + 3 + 0 = 3, and the wide case 1 + 3 + 1 = 5.
            ASSERT_EQ(parts.size(), first + 3 + (c.tight.value_or(true) ? 0 : 1));
            if (c.unpad) {
                ASSERT_TRUE(parts[0].is(HElem::table));
                // Takes back the hanging indent but not the indent. With 10pt and 1em the padding
                // is 10pt + 1em and this space is -1em, so the term starts at 10pt while following
                // lines stay at 10pt + 1em.
                EXPECT_EQ(fnd::content_fields<HElem>(parts[0]).amount, (Spacing{Rel{Ratio{}, -c.hanging.value_or(em(2))}}));
                EXPECT_FALSE(fnd::content_fields<HElem>(parts[0]).weak.has_value());
            }
            EXPECT_TRUE(parts[first].is(fnd::PdfMarkerTagElem::table));
            // The item is recognised by its address, which works because the loop variable is a
            // reference into the children. The description sits two places after the term, behind
            // the separator.
            EXPECT_TRUE(fnd::content_equal(parts[first + 2], txt(&item == &sf.children[0] ? "first" : "second")));
            if (!c.tight.value_or(true))
                EXPECT_TRUE(fnd::content_equal(parts.back(), fnd::shared_parbreak()));
        }
    }
}

// All calls share one engine, one empty style chain and one body, so differences between the
// results come from the block flag and the attribution alone.
TEST(QuoteRule, MarksBlocksAndAttributions)
{
    const fnd::Content body = txt("to be");
    const fnd::Label label = fnd::label_new("hamlet").value();
    TermsQuoteRulesEngine engine;
    fnd::Styles none;
    const fnd::StyleChain styles(none);
    // An unset block flag gives an inline quote. The field that controls quotation marks is not
    // set here, which leaves the marks to the rule's automatic choice.
    auto quote = [&](std::optional<bool> block, std::optional<model::QuoteAttribution> by) {
        return fnd::content_new<model::QuoteElem>({.block = block, .attribution = std::move(by), .body = body});
    };

    // Inline with automatic marks: the marks are added; a label attribution cites it.
    auto inline_quote = rules::paged_quote_rule(quote(std::nullopt, model::QuoteAttribution{label}), engine.context, styles);
    ASSERT_TRUE(inline_quote.has_value());
    ASSERT_TRUE(inline_quote->is(fnd::SequenceElem::table));
    const auto& parts = fnd::sequence_children(*inline_quote);
    // Marked body, space and citation, in that order.
    ASSERT_EQ(parts.size(), 3U);
    EXPECT_FALSE(fnd::content_equal(parts[0], body)) << "an inline quote gets marks";
    EXPECT_TRUE(fnd::content_equal(parts[1], fnd::shared_space()));
    EXPECT_TRUE(fnd::content_equal(parts[2], model::content_cite(label)));

    // Inline, attributed to content: the attribution is not shown.
    auto unshown = rules::paged_quote_rule(quote(std::nullopt, model::QuoteAttribution{txt("me")}), engine.context, styles);
    ASSERT_TRUE(unshown.has_value());
    // Three parts is the form an inline quote takes when its attribution is shown, as in the label
    // case above. The result may still be a sequence of another length.
    EXPECT_FALSE(unshown->is(fnd::SequenceElem::table) && fnd::sequence_children(*unshown).size() == 3);

    // A block quote: no marks, padded by set rules only.
    auto plain_block = rules::paged_quote_rule(quote(true, std::nullopt), engine.context, styles);
    ASSERT_TRUE(plain_block.has_value());
    ASSERT_TRUE(plain_block->is(PadElem::table));
    const auto& pad = fnd::content_fields<PadElem>(*plain_block);
    // Tests whether the sides are present, not their values, so even an explicit zero would fail.
    // A term list, by contrast, sets all four sides itself.
    EXPECT_FALSE(pad.left || pad.top || pad.right || pad.bottom);
    ASSERT_TRUE(pad.body.is(BlockElem::table));
    const auto& plain_body = fnd::content_fields<BlockElem>(pad.body).body;
    ASSERT_TRUE(plain_body && *plain_body);
    // The block body is a variant, and a quote must store plain content in it and not a layout
    // callback. get_if returns null for any other alternative.
    const auto* unmarked = std::get_if<fnd::Content>(&(*plain_body)->body);
    ASSERT_NE(unmarked, nullptr);
    EXPECT_TRUE(fnd::content_equal(*unmarked, body)) << "a block quote gets no marks";

    // A block quote with an attribution: a weak 0.9em gap, then an end-aligned block.
    auto attributed = rules::paged_quote_rule(quote(true, model::QuoteAttribution{txt("me")}), engine.context, styles);
    ASSERT_TRUE(attributed.has_value());
    const fnd::Content& inner = fnd::content_fields<PadElem>(*attributed).body;
    ASSERT_TRUE(inner.is(fnd::SequenceElem::table));
    const auto& items = fnd::sequence_children(inner);
    // The padding now holds three items where the unattributed quote had a single block: the
    // quote, the gap and the attribution.
    ASSERT_EQ(items.size(), 3U);
    EXPECT_TRUE(items[0].is(BlockElem::table));
    ASSERT_TRUE(items[1].is(VElem::table));
    EXPECT_EQ(fnd::content_fields<VElem>(items[1]).amount, (Spacing{Rel{Ratio{}, em(0.9)}}));
    EXPECT_EQ(fnd::content_fields<VElem>(items[1]).weak, std::optional<bool>(true));
    ASSERT_TRUE(items[2].is(fnd::StyledElem::table));
    // End alignment is stored as a style around the attribution block, not as a field of the
    // block, so it is looked up in the wrapper's styles.
    const Alignment* align = fnd::style_chain_find<Alignment>(fnd::StyleChain(fnd::styled_styles(items[2])),
                                                              AlignElem::table, AlignElem::alignment_field);
    ASSERT_NE(align, nullptr);
    EXPECT_EQ(*align, Alignment::horizontal(HAlignment::End));
    // The expected value comes from the helper in the rules' own header. Comparing against it
    // shows that the block holds the helper's content, and the checks at the end then pin down
    // what the helper builds: three parts, beginning with an em dash.
    const fnd::Content expected_by = rules::quote_attribution_content(model::QuoteAttribution{txt("me")}, syntax::Span::detached());
    const auto& by_block = fnd::content_fields<BlockElem>(fnd::styled_child(items[2]));
    ASSERT_TRUE(by_block.body && *by_block.body);
    const auto* by_content = std::get_if<fnd::Content>(&(*by_block.body)->body);
    ASSERT_NE(by_content, nullptr);
    EXPECT_TRUE(fnd::content_equal(*by_content, expected_by));
    const auto& by_parts = fnd::sequence_children(expected_by);
    ASSERT_EQ(by_parts.size(), 3U);
    EXPECT_TRUE(fnd::content_equal(by_parts[0], txt("\u2014")));
}
