// A paragraph's lines: its settings are read from the element first, then its styles.
#include "flow_run.hpp"

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/styles/style_property.hpp"
#include "tessary/introspection/tag.hpp"
#include "tessary/layout/flow/collect.hpp"
#include "tessary/model_core/emphasis_elems.hpp"
#include "tessary/model_core/par_elem.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace flow_fixture;

namespace {

// Where each line's first visible item starts, in points.
std::vector<double> line_starts(const Fragment& fragment)
{
    // A paragraph's fragment has one frame per line. A line that holds nothing but tags adds no
    // entry, so the result can be shorter than the number of lines.
    std::vector<double> out;
    for (const Frame& line : fragment.frames)
        for (const FrameEntry& entry : line.entries())
            if (entry.item.kind() != FrameItemKind::Tag) {
                out.push_back(entry.position.x.to_pt());
                break;
            }
    return out;
}

// The locations of the tags in the lines, in order.
std::vector<fnd::Location> par_tag_locations(const Fragment& fragment)
{
    // Looks at the lines' direct entries and not into groups. Start and end tags are both taken,
    // so a location may appear more than once.
    std::vector<fnd::Location> out;
    for (const Frame& line : fragment.frames)
        for (const FrameEntry& entry : line.entries())
            if (const introspection::Tag* tag = entry.item.as_tag())
                out.push_back(introspection::tag_location(*tag));
    return out;
}

// The same word gives the same hash in every run, which makes the locations below repeatable and
// different from page to page.
platform::memo::Hash128 par_test_hash(std::uint64_t word)
{
    platform::memo::SipHasher hasher;
    hasher.write_u64(word);
    return hasher.finish128();
}

} // namespace

TEST(LayoutPar, SettingsComeFromTheElementThenTheStyles)
{
    using model::ParElem;
    // The style needs the field's id, found by its name; the element's own setting is written
    // directly to the field instead.
    const std::uint8_t hanging = *ParElem::table.element_field_id("hanging-indent");
    struct Case {
        const char* name;
        std::optional<double> own;     // set on the element
        std::optional<double> styled;  // set by the styles
        double indent;                 // of the lines after the first
    };
    const Case cases[] = {
        {"neither: no indent", std::nullopt, std::nullopt, 0},
        {"the styles'", std::nullopt, 25, 25},
        {"the element's over the styles'", 15, 25, 15},
    };
    for (const Case& c : cases) {
        FlowRun run;
        fnd::Content par = model::content_par(
            fnd::content_text(fnd::Str("one two three four five six seven eight nine ten eleven twelve")));
        // Written only when the case has a value, because an unset field is what lets the styles'
        // value through.
        if (c.own)
            fnd::content_fields_mut<ParElem>(par).hanging_indent = Length::from_pt(*c.own);
        fnd::Styles styles;
        if (c.styled)
            styles.push(fnd::StyleProperty::make(ParElem::table, hanging, Length::from_pt(*c.styled)));
        // A width of 80 pt breaks the twelve words into several lines; the height of 500 pt leaves
        // room for all of them.
        auto fragment = layout_par(run.engine, par, fnd::StyleChain(styles), introspection::LocationSource{},
                                   Size{pt(80), pt(500)}, false, inline_::ParagraphPosition::Opening);
        ASSERT_TRUE(fragment.has_value()) << c.name;
        const std::vector<double> starts = line_starts(*fragment);
        // One first line and at least two more, so the indent is seen to hold beyond the second
        // line.
        ASSERT_GE(starts.size(), 3U) << c.name;
        // A hanging indent leaves the first line at the edge whatever its size. With 15 pt on the
        // element and 25 pt in the styles the lines start at 0, 15, 15 and so on.
        EXPECT_EQ(starts[0], 0) << c.name;
        for (std::size_t i = 1; i < starts.size(); ++i)
            EXPECT_NEAR(starts[i], c.indent, 1e-9) << c.name << ", line " << i;
    }
}

TEST(LayoutPar, TheSameTextIsLaidOutOnceWhereverItStandsUnlessItTakesLocations)
{
    // A page's head is one paragraph at another location on every page: plain text is
    // laid out once for all of them, text with an element of its own once per place,
    // each with that place's locations.
    struct Case {
        const char* name;
        fnd::Content body;
        bool once;
    };
    const Case cases[] = {
        {"plain text", fnd::content_text(fnd::Str("The Long Road")), true},
        {"an emphasized word",
         fnd::content_sequence({fnd::content_text(fnd::Str("The ")),
                                model::content_emph(fnd::content_text(fnd::Str("Long"))),
                                fnd::content_text(fnd::Str(" Road"))}),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlowRun run;
        std::vector<Fragment> laid;
        std::vector<std::size_t> entries;
        // The same body is laid out twice with the same width and styles. Only the paragraph's
        // location and its location source differ.
        for (std::uint64_t page = 1; page <= 2; ++page) {
            fnd::Content par = model::content_par(c.body);
            fnd::content_set_location(par, fnd::Location{par_test_hash(page).low, par_test_hash(page).high});
            // The source comes from another word than the element's location (101 and 102 against
            // 1 and 2), so the two do not coincide.
            auto fragment = layout_par(run.engine, par, fnd::StyleChain(run.none),
                                       introspection::LocationSource{par_test_hash(100 + page)},
                                       Size{pt(200), pt(500)}, false, inline_::ParagraphPosition::Opening);
            ASSERT_TRUE(fragment.has_value());
            laid.push_back(std::move(*fragment));
            // Taken after each layout: the first value already includes this paragraph, and the
            // second shows whether the other page added an entry.
            entries.push_back(par_cache_size());
        }
        // The two sizes are compared with each other and not with a fixed number, so entries that
        // were in the cache before this case do not matter.
        EXPECT_EQ(entries[1] == entries[0], c.once);
        // Equal identities mean that both frames share the same items, which goes further than two
        // layouts that merely look alike.
        EXPECT_EQ(laid[0].frames.front().items_identity() == laid[1].frames.front().items_identity(), c.once);
        const std::vector<fnd::Location> first = par_tag_locations(laid[0]);
        const std::vector<fnd::Location> second = par_tag_locations(laid[1]);
        // Plain text leaves no tags in its lines, so nothing in them depends on the place. The
        // emphasized word does leave tags, and a shared result would carry the first page's
        // locations to the second.
        EXPECT_EQ(first.empty(), c.once);
        // No location of the first page may turn up on the second. For plain text the list is
        // empty and the loop checks nothing.
        for (const fnd::Location& location : first)
            EXPECT_EQ(std::count(second.begin(), second.end(), location), 0);
    }
}
