// The text elements markup makes: raw text, line breaks and quote marks, with their
// field tables, constructors and set entries.
#include "tessary/text_elements/linebreak_elem.hpp"
#include "tessary/text_elements/raw_elem.hpp"
#include "tessary/text_elements/smartquote_elem.hpp"

#include "element_calls.hpp"

#include "tessary/foundations/values/alignment_value.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/foundations/styles/style_chain.hpp"

#include <gtest/gtest.h>

namespace tessary::text {
namespace {

namespace fnd = tessary::foundations;
using fnd::Str;
using fnd::Value;
using fnd::testing::ArgList;

// Exercises the text elements made by markup from three sides: their element tables, content built
// straight from C++ helpers, and content or style entries built from argument lists. The table and
// call tests only list rows of expectations and hand them to shared checkers. The others build
// content or style chains and read them back through the printed form, the stored fields, equality
// or the resolved value. No test depends on what another one leaves behind.
TEST(TextMarkupElements, FieldTables)
{
    // A row pairs a table with the element's name, its display title and its field names, so a
    // field added to or renamed in one of these elements has to be changed here as well.
    const fnd::testing::ElementTableCase cases[] = {
        {&RawElem::table,
         "raw",
         "Raw Text / Code",
         {"text", "block", "lang", "align", "syntaxes", "theme", "tab-size", "lines"}},
        {&LinebreakElem::table, "linebreak", "Line Break", {"justify"}},
        {&SmartQuoteElem::table, "smartquote", "Smartquote", {"double", "enabled", "alternative", "quotes"}},
    };
    fnd::testing::expect_element_tables(cases);
}

TEST(TextMarkupElements, RawKeepsItsLinesAndReadsAsOneString)
{
    // The two spans differ only in their number, which is enough for the checks below to notice a
    // line that lost or swapped its place.
    syntax::Span first = *syntax::Span::from_number(*syntax::FileId::from_raw(1), 10);
    syntax::Span second = *syntax::Span::from_number(*syntax::FileId::from_raw(1), 11);
    fnd::Content two = content_raw(RawText{{{Str("a = 1"), first}, {Str("b"), second}}}, true, Str("py"));
    EXPECT_EQ(fnd::value_repr(Value(two)), "raw(text: \"a = 1\\nb\", block: true, lang: \"py\")");
    // The printed form joins the lines into one string and so cannot show the division. The field
    // is read directly: it still holds two lines, the second with its own span.
    const auto& lines = fnd::content_fields<RawElem>(two).text.lines;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].span, second);
    // The same lines at other places are the same text.
    fnd::Content moved = content_raw(RawText{{{Str("a = 1"), second}, {Str("b"), first}}}, true, Str("py"));
    EXPECT_TRUE(fnd::content_equal(two, moved));
    // Both sides hold the same characters, so a comparison of the joined strings would call them
    // equal. Here the single line is not marked as whole text, and lines are compared one by one.
    EXPECT_FALSE(fnd::content_equal(two, content_raw(RawText{{{Str("a = 1\nb")}}}, true, Str("py"))))
        << "two lines are not one line holding a line feed";
    // A language that was not given is left out of the printed form, while `block` is printed even
    // as false because it was given.
    EXPECT_EQ(fnd::value_repr(Value(content_raw(RawText{{{Str("x")}}}, false, std::nullopt))),
              "raw(text: \"x\", block: false)");
}

TEST(TextMarkupElements, SharedLinebreakAndQuotes)
{
    fnd::Content a = shared_linebreak();
    fnd::Content b = shared_linebreak();
    // Compares addresses, not values: both calls must hand out one record. `a` and `b` are both
    // still alive, so a record freed and allocated again at the same address cannot pass for
    // sharing.
    EXPECT_EQ(&a.record(), &b.record());
    EXPECT_EQ(fnd::value_repr(Value(a)), "linebreak()");
    EXPECT_EQ(fnd::value_repr(Value(content_smartquote(true))), "smartquote(double: true)");
    EXPECT_EQ(fnd::value_repr(Value(content_smartquote(false))), "smartquote(double: false)");
}

// These wrap an alignment of one axis as a value, so that the rows below can pass one that `align`
// accepts and one that it refuses.
Value horizontal(layout::HAlignment h) { return fnd::alignment_value(layout::Alignment::horizontal(h)); }
Value vertical(layout::VAlignment v) { return fnd::alignment_value(layout::Alignment::vertical(v)); }

TEST(TextMarkupElements, ConstructorsAndSetEntries)
{
    // The same arguments run through the constructor (third column) and the set rule (fourth).
    // Only named fields reach the set entry: the first row constructs text and language but sets
    // `lang` alone. That is why a missing text, or an integer in its place, fails construction
    // only, whereas a bad named value such as `tab-size: -1` fails both.
    const fnd::testing::ElementCallCase cases[] = {
        {&RawElem::table, ArgList().pos(Value(Str("a\nb"))).named("lang", Value(Str("rs"))),
         "raw(text: \"a\\nb\", lang: \"rs\")", "Set(raw.lang: \"rs\")"},
        {&RawElem::table, ArgList().named("block", Value(true)), "error: missing argument: text",
         "Set(raw.block: true)"},
        {&RawElem::table, ArgList().pos(Value(1)), "error: expected string, found integer", "empty"},
        {&RawElem::table, ArgList().pos(Value(Str("\tx"))).named("tab-size", Value(4)),
         "raw(text: \"\\tx\", tab-size: 4)", "Set(raw.tab-size: 4)"},
        {&RawElem::table, ArgList().pos(Value(Str("x"))).named("tab-size", Value(-1)),
         "error: number must be at least zero", "error: number must be at least zero"},
        {&RawElem::table, ArgList().pos(Value(Str("x"))).named("align", horizontal(layout::HAlignment::Center)),
         "raw(text: \"x\", align: center)", "Set(raw.align: Center)"},
        {&RawElem::table, ArgList().pos(Value(Str("x"))).named("align", vertical(layout::VAlignment::Top)),
         "error: expected `start`, `left`, `center`, `right`, or `end`, found top",
         "error: expected `start`, `left`, `center`, `right`, or `end`, found top"},
        {&LinebreakElem::table, ArgList().named("justify", Value(true)), "linebreak(justify: true)",
         "Set(linebreak.justify: true)"},
        {&LinebreakElem::table, ArgList().named("justify", Value(1)), "error: expected boolean, found integer",
         "error: expected boolean, found integer"},
        {&SmartQuoteElem::table, ArgList().named("double", Value(false)), "smartquote(double: false)",
         "Set(smartquote.double: false)"},
        {&SmartQuoteElem::table, ArgList(), "smartquote()", "empty"},
    };
    fnd::testing::expect_element_calls(cases);
}

// Whether raw text is a block, through set rules alone: the innermost wins, false without one.
TEST(TextMarkupElements, RawBlockFromTheStyles)
{
    // Goes through the element's own set function, so the entry has the form a real set rule
    // gives. The dereference relies on the arguments being valid, which a lone boolean `block` is.
    auto rule = [](bool block) {
        fnd::Sink sink;
        diag::RecursionTrack route;
        fnd::EngineContext engine{sink, route};
        fnd::Arguments args = ArgList().named("block", Value(block)).build();
        return *RawElem::table.element_set(engine, args);
    };
    const fnd::Styles blocks = rule(true);
    const fnd::Styles inline_ = rule(false);
    // `inner` puts the false rule in front of the true one. The styles are named locals declared
    // before the chains, so they outlive them.
    const fnd::StyleChain none;
    const fnd::StyleChain outer(blocks);
    const fnd::StyleChain inner = outer.chain(inline_);
    EXPECT_FALSE(get_raw_block(none));
    EXPECT_TRUE(get_raw_block(outer));
    EXPECT_FALSE(get_raw_block(inner));
}

} // namespace
} // namespace tessary::text
