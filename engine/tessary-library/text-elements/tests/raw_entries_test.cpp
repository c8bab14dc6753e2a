// raw_entries_test.cpp - the equality of raw text, and what raw text and quote marks
// answer when asked for a capability.
#include "tessary/text_elements/raw_elem.hpp"
#include "tessary/text_elements/raw_line_elem.hpp"
#include "tessary/text_elements/smartquote_elem.hpp"

#include "tessary/foundations/elements/element.hpp"
#include "tessary/foundations/elements/element_text.hpp"

#include <gtest/gtest.h>

namespace tessary::text {
namespace {

namespace fnd = tessary::foundations;
using fnd::Str;

// Pins down two promises of the text elements: raw text compares and hashes alike whether it is
// held whole or as separate lines, and elements answer capability queries as listed. Two small
// builders make the texts to compare, one marked as whole, the other with a span of its own for
// each line. Both tests walk through rows of cases, and the second then lets several elements
// append their plain text to one shared string.
RawText whole(std::string_view text) { return RawText{{RawLine{Str(text)}}, true}; }

// The number grows with each line, so two lines get spans 2 and 3 by default, or 40 and 41 when
// started at 40. That gives equal text at different places.
RawText lines(std::initializer_list<std::string_view> texts, std::uint64_t span_number = 2)
{
    RawText t;
    for (std::string_view text : texts)
        t.lines.push_back({Str(text), *syntax::Span::from_number(*syntax::FileId::from_raw(1), span_number++)});
    return t;
}

TEST(RawEntriesTest, WholeTextEqualsTheLinesThatJoinToIt)
{
    struct Case {
        std::string_view name;
        RawText a;
        RawText b;
        bool equal;
    };
    // A whole text is compared with the other side's lines joined by line feeds, so "a\nb" equals
    // the lines "a" and "b". When neither side is whole, the lines are compared one by one, and a
    // single line holding "a\nb" differs from those two.
    const Case cases[] = {
        {"whole and one line", whole("x"), lines({"x"}), true},
        {"whole and joined lines", whole("a\nb"), lines({"a", "b"}), true},
        {"lines and whole", lines({"a", "b"}), whole("a\nb"), true},
        {"spans do not count", lines({"a", "b"}, 2), lines({"a", "b"}, 40), true},
        {"a trailing empty line counts", lines({"x"}), lines({"x", ""}), false},
        {"lines compare line by line", lines({"a\nb"}), lines({"a", "b"}), false},
        {"whole texts", whole("a"), whole("b"), false},
    };
    using Traits = fnd::FieldTraits<RawText>;
    for (const Case& c : cases) {
        EXPECT_EQ(Traits::equal(c.a, c.b), c.equal) << c.name;
        // Equal values must have equal hashes, or a lookup by hash would miss them. Nothing is
        // asked of unequal ones.
        if (c.equal) {
            // A hasher gathers everything fed to it, so each side starts with a fresh one.
            platform::memo::SipHasher ha, hb;
            Traits::hash(ha, c.a);
            Traits::hash(hb, c.b);
            EXPECT_EQ(ha.finish128(), hb.finish128()) << c.name;
        }
    }
}

TEST(RawEntriesTest, CapabilitiesAndPlainText)
{
    struct Case {
        const fnd::ElementTable* element;
        fnd::CapabilityId capability;
        bool offered;
    };
    // The refusals matter as much as the offers: a raw line can be tagged but not located, and a
    // quote mark offers only its plain text among the capabilities asked for here.
    const Case cases[] = {
        {&RawElem::table, fnd::Locatable::id, true},
        {&RawElem::table, fnd::Taggable::id, true},
        {&RawElem::table, fnd::FigureContent::id, true},
        {&RawElem::table, fnd::PlainTextSource::id, true},
        {&RawElem::table, fnd::MathOnly::id, false},
        {&RawLineElem::table, fnd::PlainTextSource::id, true},
        {&RawLineElem::table, fnd::Taggable::id, true},
        {&RawLineElem::table, fnd::Locatable::id, false},
        {&RawLineElem::table, fnd::FigureContent::id, false},
        {&SmartQuoteElem::table, fnd::PlainTextSource::id, true},
        {&SmartQuoteElem::table, fnd::Taggable::id, false},
        {&SmartQuoteElem::table, fnd::Locatable::id, false},
        {&SmartQuoteElem::table, fnd::FigureContent::id, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fnd::element_can(*c.element, c.capability), c.offered) << c.element->name;

    std::string plain;
    // The body deliberately differs from the text, so the result shows which of the two plain text
    // is taken from.
    const fnd::Content line = fnd::content_new<RawLineElem>({.number = 1,
                                                             .count = 1,
                                                             .text = Str("c"),
                                                             .body = fnd::content_text(Str("styled"))});
    // Each call appends to `plain` without a separator: "a\nb", then "c", then the double and the
    // single quote mark.
    for (const fnd::Content& c : {content_raw(lines({"a", "b"}), true, std::nullopt), line, content_smartquote(true),
                                  content_smartquote(false)})
        fnd::element_capability<fnd::PlainTextSource>(c.element())->plain_text(c, plain);
    EXPECT_EQ(plain, "a\nbc\"'");
}

} // namespace
} // namespace tessary::text
