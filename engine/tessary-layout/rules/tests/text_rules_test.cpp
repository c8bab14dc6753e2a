// The paged rules of decorations, scripts, small capitals and raw text, reached through
// the registered table: each restyles its body with one internal text property, and raw
// text shows its lines separated by line breaks, in an aligned block when it is a block.
#include "tessary/layout/rules/paged_rules.hpp"

#include "rule_engine.hpp"

#include "tessary/diag/recursion_track.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/foundations/styles/styles.hpp"
#include "tessary/foundations/styles/target_elem.hpp"
#include "tessary/layout/align_elem.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/text_elements/decoration_elems.hpp"
#include "tessary/text_elements/linebreak_elem.hpp"
#include "tessary/text_elements/raw_elem.hpp"
#include "tessary/text_elements/raw_line_elem.hpp"
#include "tessary/text_elements/script_elems.hpp"
#include "tessary/text_elements/text_styles.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tessary;
using namespace tessary::layout;
namespace fnd = tessary::foundations;

using TextRulesEngine = rules::testing::RuleEngine;

// Fills a new table and engine for each call, so no state passes between cases. Failures are
// recorded with EXPECT, because the fatal assertions need a function returning void; the empty
// content returned instead lets the caller's comparison fail too.
fnd::Content shown(const fnd::Content& element, const fnd::Styles& outer = {})
{
    fnd::NativeRuleTable table;
    rules::register_layout_rules(table);
    const fnd::NativeRule rule = table.find(element.element(), fnd::Target::Paged);
    EXPECT_NE(rule, nullptr) << element.element().name;
    if (rule == nullptr)
        return fnd::content_empty();
    TextRulesEngine engine;
    auto result = rule(element, engine.context, fnd::StyleChain(outer));
    EXPECT_TRUE(result.has_value()) << element.element().name;
    return result ? *result : fnd::content_empty();
}

// What the text inside a shown element gets: its decorations, script and small capitals.
std::string text_properties(const fnd::Content& result, const fnd::Content& body)
{
    // Returns a text that matches no expected value, so an unstyled result shows up as an ordinary
    // mismatch under the name of its case.
    if (!result.is(fnd::StyledElem::table))
        return "not styled";
    EXPECT_TRUE(fnd::content_equal(fnd::styled_child(result), body));
    // Built from the wrapper's own styles alone, so what is read below was set by the rule and not
    // inherited.
    const fnd::StyleChain chain(fnd::styled_styles(result));
    std::string out;
    for (const text::Decoration& d : text::get_text_decorations(chain).items) {
        // Indexed by the position of the alternative in the decoration's line variant, so the
        // names must keep that order. A new kind of line needs its name at the matching place.
        static constexpr const char* kinds[] = {"underline", "strike", "overline", "highlight"};
        out += std::string(kinds[d.line.index()]) + " ";
    }
    // Each word ends in a space, and the expected strings do as well. Because all properties go
    // into one string, a rule that set two of them would give something like "underline sub " and
    // fail.
    if (const auto shift = text::get_text_shift(chain))
        out += shift->kind == text::ScriptKind::Sub ? "sub " : "super ";
    if (const auto caps = text::get_text_smallcaps(chain))
        out += *caps == text::SmallcapsMode::All ? "caps-all " : "caps-lower ";
    return out;
}

TEST(TextRules, EachStylesItsBodyWithOneTextProperty)
{
    // The same body goes into every element and is compared again after the rule has run, which
    // shows that the rule wraps the body without changing it.
    const fnd::Content body = fnd::content_text(fnd::Str("x"));
    struct Case {
        const char* name;
        fnd::Content element;
        std::string expected;
    };
    const Case cases[] = {
        {"underline", fnd::content_new<text::UnderlineElem>({.body = body}), "underline "},
        {"overline", fnd::content_new<text::OverlineElem>({.body = body}), "overline "},
        {"strike", fnd::content_new<text::StrikeElem>({.body = body}), "strike "},
        {"highlight", fnd::content_new<text::HighlightElem>({.body = body}), "highlight "},
        {"sub", fnd::content_new<text::SubElem>({.body = body}), "sub "},
        {"super", fnd::content_new<text::SuperElem>({.body = body}), "super "},
        {"smallcaps keeps upper case", fnd::content_new<text::SmallcapsElem>({.body = body}), "caps-lower "},
        {"smallcaps of all letters", fnd::content_new<text::SmallcapsElem>({.all = true, .body = body}), "caps-all "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text_properties(shown(c.element), body), c.expected) << c.name;
}

// Lines as the raw element's completion leaves them.
fnd::Content raw_with_lines(std::vector<std::string> texts, bool block, std::optional<HAlignment> align)
{
    // The source text is deliberately different from the lines set below. If the rule showed it in
    // place of the lines, the outlines would not match.
    fnd::Content raw = text::content_raw(text::RawText{{{fnd::Str("unused")}}, true}, block, std::nullopt);
    auto& fields = fnd::content_fields_mut<text::RawElem>(raw);
    fields.align = align;
    std::vector<fnd::Content> lines;
    // Line numbers count from 1 and each line also carries the total, so three lines are numbered
    // 1, 2 and 3, each with a count of 3.
    const auto count = static_cast<std::int64_t>(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const fnd::Str text(texts[i]);
        lines.push_back(fnd::content_new<text::RawLineElem>(
            {.number = static_cast<std::int64_t>(i) + 1,
             .count = count,
             .text = text,
             .body = fnd::content_text(text)}));
    }
    fields.lines = std::move(lines);
    // Gives the element a recognisable span, which the block test later expects to find on the
    // block.
    raw.set_span(*syntax::Span::from_number(*syntax::FileId::from_raw(1), 7));
    return raw;
}

// The shown content as element names: a line by its text, a line break as "\".
std::string outline(const fnd::Content& content)
{
    if (content.is(fnd::SequenceElem::table)) {
        std::string out;
        for (const fnd::Content& child : fnd::sequence_children(content))
            out += outline(child) + " ";
        return "[" + out + "]";
    }
    if (content.is(text::RawLineElem::table))
        return std::string(fnd::content_fields<text::RawLineElem>(content).text.view());
    if (content.is(text::LinebreakElem::table))
        return "\\";
    // Any other element appears by its name, so an unexpected wrapper around the lines becomes
    // visible in the outline.
    return std::string(content.element().name);
}

TEST(TextRules, RawShowsItsLinesBetweenLineBreaks)
{
    struct Case {
        const char* name;
        fnd::Content raw;
        std::string expected;
    };
    // n lines need n - 1 breaks, none of them after the last line. No lines give an empty
    // sequence, and one line comes back without a sequence around it.
    const Case cases[] = {
        {"no lines show nothing", raw_with_lines({}, false, std::nullopt), "[]"},
        {"one line is that line alone", raw_with_lines({"a"}, false, std::nullopt), "a"},
        {"three lines have two breaks", raw_with_lines({"a", "b", "c"}, false, std::nullopt), "[a \\ b \\ c ]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outline(shown(c.raw)), c.expected) << c.name;

    // A block: aligned lines in a block of the element's span, its own fields unset.
    const fnd::Content raw = raw_with_lines({"a", "b"}, true, HAlignment::Center);
    const fnd::Content block = shown(raw);
    ASSERT_TRUE(block.is(BlockElem::table));
    EXPECT_EQ(block.span(), raw.span());
    const auto& fields = fnd::content_fields<BlockElem>(block);
    EXPECT_FALSE(fields.breakable.has_value());
    // Both levels of the optional must be filled before the double dereference in the next step.
    ASSERT_TRUE(fields.body.has_value() && fields.body->has_value());
    const fnd::Content& aligned = block_body_content(**fields.body);
    // The alignment wraps the lines inside the block, so the block itself is not aligned. Under
    // the wrapper the lines have the same form as in inline raw text.
    ASSERT_TRUE(aligned.is(fnd::StyledElem::table));
    EXPECT_EQ(outline(fnd::styled_child(aligned)), "[a \\ b ]");
    const fnd::StyleChain chain(fnd::styled_styles(aligned));
    // The lookup gives a pointer that is null when the wrapper sets no alignment, so it is checked
    // before the value is compared.
    const Alignment* alignment = fnd::style_chain_find<Alignment>(chain, AlignElem::table, AlignElem::alignment_field);
    ASSERT_NE(alignment, nullptr);
    EXPECT_EQ(*alignment, Alignment::horizontal(HAlignment::Center));

    // Without its own alignment a block takes the start.
    const fnd::Content start = shown(raw_with_lines({"a"}, true, std::nullopt));
    // The body is a reference into the named content above, which keeps it alive through the
    // comparison. An alignment must be found here even though the element sets none, because the
    // rule writes the start alignment explicitly.
    const fnd::Content& body = block_body_content(**fnd::content_fields<BlockElem>(start).body);
    EXPECT_EQ(*fnd::style_chain_find<Alignment>(fnd::StyleChain(fnd::styled_styles(body)), AlignElem::table,
                                                AlignElem::alignment_field),
              Alignment::horizontal(HAlignment::Start));
}

} // namespace
