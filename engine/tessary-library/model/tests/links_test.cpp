// Links: the destinations a link takes and reads back, their resolution when shown, and
// the alternative text of each kind of destination, on pages built by hand.
#include "tessary/model/heading_elem.hpp"
#include "tessary/model/link_elem.hpp"

#include "element_calls.hpp"
#include "page_fixtures.hpp"
#include "style_fixtures.hpp"

#include "tessary/foundations/values/dict.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/values/location_value.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/introspection/layout_index.hpp"
#include "tessary/introspection/layout_index_handle.hpp"

#include <gtest/gtest.h>

namespace tessary::model {
namespace {

namespace fnd = tessary::foundations;
namespace intro = tessary::introspection;
using fnd::Content;
using fnd::Str;
using fnd::Value;
using fnd::testing::ArgList;
using intro::testing::loc;

Value links_text(std::string_view s) { return Value(fnd::content_text(Str(s))); }
// The name must be one that label_new accepts, since its result is dereferenced unchecked.
Value links_label(std::string_view name) { return Value(*fnd::label_new(name)); }

// Builds a position dictionary at x 1pt and y 2pt. The page is not checked here, so a case can
// pass 0 and let the link refuse it.
Value position(std::int64_t page)
{
    fnd::Dictionary dict;
    dict.insert(Str("page"), Value(page));
    dict.insert(Str("x"), Value(layout::Length::from_pt(1)));
    dict.insert(Str("y"), Value(layout::Length::from_pt(2)));
    return Value(std::move(dict));
}

// Inserts the keys as y, x, page, the reverse of the order in which a link writes a position back.
Value reordered_position()
{
    fnd::Dictionary dict;
    dict.insert(Str("y"), Value(layout::Length::from_pt(2)));
    dict.insert(Str("x"), Value(layout::Length::from_pt(1)));
    dict.insert(Str("page"), Value(3));
    return Value(std::move(dict));
}

struct LinksEngine {
    fnd::Sink sink;
    diag::RecursionTrack route;
    fnd::EngineContext context{sink, route};
};

// Takes the element table as a parameter because these tests construct headings as well as links.
// The arguments must be ones the constructor accepts.
Content links_build(const fnd::ElementTable& element, const ArgList& args)
{
    LinksEngine e;
    fnd::Arguments built = args.build();
    return *element.element_construct(e.context, built);
}

TEST(Links, DestinationsAreCheckedAndReadBack)
{
    // A URL may be 8000 characters long and 8001 is refused. Only a string can go without a body,
    // in which case its text becomes the body; a position without one is an error. The last column
    // is the same throughout because a link offers nothing to set.
    const fnd::testing::ElementCallCase cases[] = {
        {&LinkElem::table, ArgList().pos(Value(Str(std::string(8000, 'a')))).pos(links_text("b")),
         "link(\n  dest: \"" + std::string(8000, 'a') + "\",\n  body: [b],\n)", "no set entry"},
        {&LinkElem::table, ArgList().pos(Value(Str(std::string(8001, 'a')))), "error: URL is too long",
         "no set entry"},
        {&LinkElem::table, ArgList().pos(position(2)).pos(links_text("b")),
         "link(dest: (page: 2, x: 1pt, y: 2pt), body: [b])", "no set entry"},
        {&LinkElem::table, ArgList().pos(position(0)).pos(links_text("b")), "error: number must be positive",
         "no set entry"},
        // A position reads back in its one order, whatever order it was written in.
        {&LinkElem::table, ArgList().pos(reordered_position()).pos(links_text("b")),
         "link(dest: (page: 3, x: 1pt, y: 2pt), body: [b])", "no set entry"},
        {&LinkElem::table, ArgList().pos(fnd::location_value(loc(7))).pos(links_text("b")),
         "link(dest: .., body: [b])", "no set entry"},
        // A label stays a label; the label's text as a string is a URL.
        {&LinkElem::table, ArgList().pos(links_label("x")).pos(links_text("b")), "link(dest: <x>, body: [b])", "no set entry"},
        {&LinkElem::table, ArgList().pos(Value(Str("<x>"))), "link(dest: \"<x>\", body: [<x>])", "no set entry"},
        {&LinkElem::table, ArgList().pos(position(2)), "error: missing argument: body", "no set entry"},
        {&LinkElem::table, ArgList().pos(Value(1)),
         "error: expected string, dictionary, location, or label, found integer", "no set entry"},
    };
    fnd::testing::expect_element_calls(cases);
}

// A page numbered "i" with two numbered top-level headings, a numbered one below them,
// an unnumbered one, a paragraph-like element, and two elements that share a label.
struct LinksDocument {
    // The views from pages() point at this frame, so the document has to outlive them.
    intro::testing::TestFrame frame;

    static Content heading(std::int64_t depth, std::uint64_t n, bool numbered)
    {
        // The supplement is given explicitly because these headings are never completed, and the
        // alternative text of a heading starts with it.
        ArgList args = ArgList().pos(links_text("T")).named("depth", Value(depth)).named("supplement", links_text("Section"));
        if (numbered)
            args.named("numbering", Value(Str("(1.1)")));
        Content h = links_build(HeadingElem::table, args);
        fnd::content_set_location(h, loc(n));
        return h;
    }

    LinksDocument()
    {
        // The numbered headings count 1, 2 and 2.1. The one at location 4 has no numbering and
        // takes no step. Locations 6 and 7 share a label so that looking it up is ambiguous.
        frame.start(heading(1, 1, true))
            .start(heading(1, 2, true))
            .start(heading(2, 3, true))
            .start(heading(1, 4, false))
            .start(intro::testing::located("plain", 5))
            .start(intro::testing::located("twin", 6, "twin"))
            .start(intro::testing::located("twin", 7, "twin"));
    }
    [[nodiscard]] std::vector<intro::PageView> pages() const
    {
        return {{&frame, fnd::cast_value<Numbering>(Value(Str("i"))).value(), fnd::content_empty()}};
    }
};

TEST(Links, AlternativeTexts)
{
    const LinksDocument doc;
    const intro::LayoutIndex index = intro::introspect_pages(doc.pages());
    const intro::LayoutIndexHandle handle(index);
    LinksEngine e;
    e.context.introspector = &handle;
    const fnd::StyleChain none;
    struct Case {
        LinkDestination dest;
        std::string expected;
    } cases[] = {
        {{Str("mailto:a@b.c")}, "Email a@b.c"},
        {{Str("tel:+12")}, "Telephone +12"},
        {{Str("MAILTO:a@b.c")}, "MAILTO:a@b.c"},
        {{Str("https://example.org")}, "https://example.org"},
        {{intro::Position{3, {}}}, "page 3"},
        {{loc(3)}, "Section 2.1"},        // the trimmed "(1.1)"
        {{loc(4)}, "Section, page i"},    // not numbered
        {{loc(5)}, "page i"},             // not a reference target
    };
    for (const auto& c : cases) {
        // For a location the text depends on what is found there: a numbered heading gives
        // supplement and number, an unnumbered one supplement and page, and another element just
        // the page.
        auto alt = link_alt_text(c.dest, e.context, none);
        ASSERT_TRUE(alt.has_value()) << c.expected;
        EXPECT_EQ(alt->view(), c.expected);
    }
}

TEST(Links, LabelsResolveOnlyWhenShown)
{
    const LinksDocument doc;
    const intro::LayoutIndex index = intro::introspect_pages(doc.pages());
    const intro::LayoutIndexHandle handle(index);
    LinksEngine e;
    e.context.introspector = &handle;
    struct Case {
        ArgList args;
        std::string expected;
    } cases[] = {
        {ArgList().pos(links_label("twin")).pos(links_text("b")), "error: label <twin> occurs multiple times in the document"},
        {ArgList().pos(links_label("gone")).pos(links_text("b")), "error: label <gone> does not exist in the document"},
        {ArgList().pos(Value(Str("tel:1"))), "url tel:1"},
        {ArgList().pos(position(2)).pos(links_text("b")), "page 2"},
        {ArgList().pos(fnd::location_value(loc(5))).pos(links_text("b")), "location 5"},
    };
    for (const auto& c : cases) {
        // Building the link never looks the label up.
        const Content link = links_build(LinkElem::table, c.args);
        // The label lookup happens here and needs the introspector. It fails for a label carried
        // by two elements and for one carried by none; a label that resolves would come back as a
        // location, which is why the branches below have no label case.
        auto dest = resolve_link_dest(link, e.context);
        std::string got;
        if (!dest)
            got = "error: " + std::string(dest.error()[0].message.str());
        else if (const auto* url = std::get_if<Str>(&dest->value))
            got = "url " + std::string(url->view());
        else if (const auto* at = std::get_if<intro::Position>(&dest->value))
            got = "page " + std::to_string(at->page);
        else
            got = "location " + std::to_string(std::get<fnd::Location>(dest->value).low);
        EXPECT_EQ(got, c.expected);
    }
}

// A link hands its destination to its body through styles. Outside a link there is none, and with
// nested links the styles pushed last, those of the inner link, win.
TEST(Links, BodiesKnowTheDestinationAroundThem)
{
    fnd::testing::ChainBuilder chain({});
    EXPECT_EQ(link_current_destination(chain.chain()), std::nullopt);
    chain.push(link_body_styles(LinkDestination{Str("https://a")}));
    chain.push(link_body_styles(LinkDestination{loc(4)}));
    EXPECT_EQ(link_current_destination(chain.chain()), LinkDestination{loc(4)});
}

} // namespace
} // namespace tessary::model
