#include "tessary/layout/pages/collect.hpp"

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/styles/styles.hpp"
#include "tessary/introspection/tag.hpp"
#include "tessary/layout/pagebreak_elem.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace {

using namespace tessary;
using namespace tessary::layout;
using namespace tessary::layout::pages;
namespace fnd = tessary::foundations;

// Builds a realized sequence from a compact text, one character a pair:
//   t text   P strong page break   w weak page break   b boundary break
//   o odd parity break   e even parity break (strong)
//   A, C, D... start tag of that element; a, c, d... its end tag (letters other than
//   those above)
struct Document {
    fnd::Styles none;
    std::deque<fnd::Content> contents;
    std::vector<realize::RealizedItem> items;

    explicit Document(std::string_view layout)
    {
        for (char c : layout) {
            contents.push_back(make(c));
            items.push_back(realize::RealizedItem{&contents.back(), fnd::StyleChain(none)});
        }
    }

    static fnd::Location location_of(char letter) { return fnd::Location{static_cast<std::uint64_t>(letter | 0x20), 7}; }

    static fnd::Content make(char c)
    {
        switch (c) {
        case 't': return fnd::content_text(fnd::Str("x"));
        case 'P': return fnd::content_new<PagebreakElem>({.weak = false});
        case 'w': return fnd::content_new<PagebreakElem>({.weak = true});
        case 'b': return shared_boundary_pagebreak();
        case 'o': return fnd::content_new<PagebreakElem>({.weak = false, .to = PageBreakTarget{PageParity::Odd}});
        case 'e': return fnd::content_new<PagebreakElem>({.weak = false, .to = PageBreakTarget{PageParity::Even}});
        default: break;
        }
        if (c >= 'A' && c <= 'Z') {
            fnd::Content element = fnd::content_text(fnd::Str(std::string(1, c)));
            fnd::content_set_location(element, location_of(c));
            return introspection::tag_content_new(introspection::Tag::start(element, true));
        }
        return introspection::tag_content_new(introspection::Tag::end(location_of(c), {}, true));
    }

    // The items as text: "R[..]" a run with its children, "G[..]" a tag group, "O" / "E"
    // a parity break.
    std::string collect()
    {
        introspection::LocationSplitter locator(introspection::LocationSource{});
        std::string out;
        for (const PageItem& item : collect_page_runs(items, locator, fnd::StyleChain(none))) {
            if (!out.empty())
                out += ' ';
            if (item.kind == PageItem::Kind::ParityBreak) {
                out += item.parity == PageParity::Odd ? "O" : "E";
                continue;
            }
            out += item.kind == PageItem::Kind::PageRun ? "R[" : "G[";
            for (const realize::RealizedItem& child : item.children)
                out += letter(*child.content);
            out += ']';
        }
        return out;
    }

    static char letter(const fnd::Content& content)
    {
        if (!content.is(introspection::TagElem::table))
            return 't';
        const introspection::Tag& tag = fnd::content_fields<introspection::TagElem>(content).tag;
        const char base = static_cast<char>(introspection::tag_location(tag).low);
        return tag.kind == introspection::Tag::Kind::Start ? static_cast<char>(base - 0x20) : base;
    }
};

} // namespace

TEST(CollectPageRuns, ItemsOfTable)
{
    const struct {
        const char* document;
        const char* items;
    } cases[] = {
        {"", "R[]"},
        {"t", "R[t]"},
        {"Pt", "R[] R[t]"},            // a strong break at the start: a blank first page
        {"wt", "R[t]"},                // a weak one: nothing
        {"tPPt", "R[t] R[] R[t]"},     // two strong breaks: a blank page between
        {"tP", "R[t] R[]"},            // a strong break at the end: a trailing blank page
        {"tw", "R[t]"},                // a weak one: none
        {"tot", "R[t] O R[t]"},        // a parity break after the run
        {"tAPt", "R[t] R[At]"},        // an open start tag moves past the break
        {"tAaPt", "R[tAa] R[t]"},      // a closed pair stays before it
        {"tACcPt", "R[tCc] R[At]"},    // closed first, open ones after the break
        {"tPAa", "R[t] R[Aa]"},        // tags alone after a strong break: the staged page
        {"tPtAa", "R[t] R[tAa]"},
        {"twAawt", "R[t] G[Aa] R[t]"}, // tags between breaks make no page
        {"tA", "R[t] G[A]"},           // an open tag with no break after it: pending
        {"A", "R[A]"},                 // only an open tag: it used to spin for ever
        {"tPA", "R[t] R[A]"},
    };
    for (const auto& c : cases) {
        Document document(c.document);
        EXPECT_EQ(document.collect(), c.items) << c.document;
    }
}

TEST(CollectPageRuns, OrderTagsByLocations)
{
    const struct {
        const char* items;
        const char* set;
        const char* ordered;
    } cases[] = {
        {"ttt", "", "ttt"},
        {"AtCt", "", "ttAC"},
        {"AtCtD", "ad", "ADttC"},
    };
    for (const auto& c : cases) {
        Document document(c.items);
        LocationSet set;
        for (const char* p = c.set; *p != 0; ++p)
            set.insert(Document::location_of(*p));
        order_tags_by_locations(document.items, set);
        std::string out;
        for (const realize::RealizedItem& item : document.items)
            out += Document::letter(*item.content);
        EXPECT_EQ(out, c.ordered) << c.items;
    }
}
