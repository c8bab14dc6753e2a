// Quotes: the fields and calls, the marks by nesting depth, whether a quote gets marks,
// and the room a block quote takes.
#include "tessary/model/quote_elem.hpp"

#include "element_calls.hpp"
#include "style_fixtures.hpp"

#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/foundations/values/value_debug.hpp"

#include <gtest/gtest.h>

namespace tessary::model {
namespace {

namespace fnd = tessary::foundations;
using fnd::Content;
using fnd::Str;
using fnd::Value;
using fnd::testing::ArgList;

// Wraps s as text content, so it can stand in a content argument such as the body or the
// attribution.
Value quote_text(std::string_view s) { return Value(fnd::content_text(Str(s))); }
// The result of label_new is dereferenced without a test, so name has to be one that it accepts.
Value quote_label(std::string_view name) { return Value(*fnd::label_new(name)); }

// Runs the construct call through the element's table, with a fresh sink, route and engine each
// time. The result is dereferenced unchecked, so args must be valid and include the body; failing
// calls belong in CallsAndSetRules, which compares error texts.
Content quote_build(const ArgList& args)
{
    fnd::Sink sink;
    diag::RecursionTrack route;
    fnd::EngineContext engine{sink, route};
    fnd::Arguments built = args.build();
    return *QuoteElem::table.element_construct(engine, built);
}

// The set-rule counterpart of quote_build. It needs no body, and the styles it returns hold the
// given settable fields.
fnd::Styles quote_set_rule(const ArgList& args)
{
    fnd::Sink sink;
    diag::RecursionTrack route;
    fnd::EngineContext engine{sink, route};
    fnd::Arguments built = args.build();
    return *QuoteElem::table.element_set(engine, built);
}

TEST(Quotes, CallsAndSetRules)
{
    // Each row gives the arguments, then the expected text of the construct call, then that of the
    // set rule. The two can differ: a lone body builds a quote but sets nothing ("empty"), while
    // attribution none without a body fails to build yet still makes a valid rule. An integer
    // attribution fails both ways with the same message.
    const fnd::testing::ElementCallCase cases[] = {
        {&QuoteElem::table, ArgList().pos(quote_text("q")), "quote(body: [q])", "empty"},
        {&QuoteElem::table, ArgList().pos(quote_text("q")).named("attribution", quote_label("src")),
         "quote(attribution: <src>, body: [q])", "Set(quote.attribution: Some(Label(src)))"},
        {&QuoteElem::table, ArgList().pos(quote_text("q")).named("attribution", quote_text("A")),
         "quote(attribution: [A], body: [q])", "Set(quote.attribution: Some(Content(Text(A))))"},
        {&QuoteElem::table, ArgList().named("attribution", Value::none()), "error: missing argument: body",
         "Set(quote.attribution: None)"},
        {&QuoteElem::table, ArgList().pos(quote_text("q")).named("attribution", Value(1)),
         "error: expected content, label, or none, found integer",
         "error: expected content, label, or none, found integer"},
        {&QuoteElem::table, ArgList().named("block", Value(true)).named("quotes", Value::auto_()),
         "error: missing argument: body", "Set(quote.block: true); Set(quote.quotes: Auto)"},
    };
    fnd::testing::expect_element_calls(cases);
}

TEST(Quotes, MarksAlternateWithDepth)
{
    // Each shown quote styles its body one deeper; the chain stacks those styles.
    fnd::testing::ChainBuilder chain({});
    std::vector<std::string> shown;
    for (int depth = 0; depth < 3; ++depth) {
        // show_quote picks the marks from the depth found in the chain: depth 0 gives double
        // marks, 1 single, 2 double again.
        Content quoted = show_quote(fnd::content_text(Str("x")), chain.chain());
        // The depth still equals the loop counter here, because the deeper style sits on the
        // returned content and joins the chain only at the push below.
        EXPECT_EQ(quote_depth(chain.chain()), static_cast<std::uint64_t>(depth));
        // This is a reference into quoted, so quoted has to stay alive while styled is used.
        const auto& styled = fnd::content_fields<fnd::StyledElem>(quoted);
        shown.push_back(fnd::element_debug_text(styled.child));
        // Without this push every round would run at depth 0 and show double marks.
        chain.push(styled.styles);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Sequence [Text(\u201c), Text(x), Text(\u201d)]",
                                               "Sequence [Text(\u2018), Text(x), Text(\u2019)]",
                                               "Sequence [Text(\u201c), Text(x), Text(\u201d)]"}));
}

TEST(Quotes, MarksAndBlockRoom)
{
    // Declared before the cases because a row keeps a pointer to it.
    const fnd::Styles block_rule = quote_set_rule(ArgList().named("block", Value(true)));
    struct Case {
        std::string_view name;
        ArgList args;
        const fnd::Styles* rules;
        // With quotes left unset, an inline quote gets marks and a block quote does not; an
        // explicit true or false decides it either way.
        bool marks;
        // Expected default styles in order: left and right padding, then the space above and
        // below. An inline quote expects none.
        std::vector<std::string> room;
    } cases[] = {
        {"inline", ArgList(), nullptr, true, {}},
        {"inline without quotes", ArgList().named("quotes", Value(false)), nullptr, false, {}},
        {"block",
         ArgList().named("block", Value(true)),
         nullptr,
         false,
         {"Set(pad.left: 0% + 1em)", "Set(pad.right: 0% + 1em)", "Set(block.above: Custom(Rel(0% + 2.4em)))",
          "Set(block.below: Custom(Rel(0% + 1.8em)))"}},
        {"block with quotes", ArgList().named("block", Value(true)).named("quotes", Value(true)), nullptr, true,
         {"Set(pad.left: 0% + 1em)", "Set(pad.right: 0% + 1em)", "Set(block.above: Custom(Rel(0% + 2.4em)))",
          "Set(block.below: Custom(Rel(0% + 1.8em)))"}},
        {"block by a set rule",
         ArgList(),
         &block_rule,
         false,
         {"Set(pad.left: 0% + 1em)", "Set(pad.right: 0% + 1em)", "Set(block.above: Custom(Rel(0% + 2.4em)))",
          "Set(block.below: Custom(Rel(0% + 1.8em)))"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Content quote = quote_build(c.args.pos(quote_text("q")));
        // In the set-rule row block is true only in this chain, not on the quote itself, so both
        // calls below need the chain as well as the quote.
        const fnd::StyleChain chain = c.rules ? fnd::StyleChain(*c.rules) : fnd::StyleChain();
        EXPECT_EQ(quote_has_marks(quote, chain), c.marks);
        const fnd::Styles room =
            fnd::element_capability<fnd::DefaultStyles>(QuoteElem::table)->default_styles(quote, chain);
        EXPECT_EQ(fnd::testing::debug_texts(room), c.room);
    }
}

} // namespace
} // namespace tessary::model
