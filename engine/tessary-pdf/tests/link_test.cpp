// link_test.cpp - link items as annotations: targets, rectangles under transforms, links
// over several lines and pages, the refusal inside tilings, and the annotations in the file.
#include "tessary/pdf_export/export.hpp"
#include "tessary/pdf_export/link.hpp"

#include "export_fixtures.hpp"

#include "tessary/foundations/values/label.hpp"
#include "tessary/model/heading_elem.hpp"
#include "tessary/model/link_item.hpp"

#include "platform/pdf/testing/checkers.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace tessary::pdf_export {
namespace {

using testing::document_of;
using testing::page;
using testing::pt;
namespace fnd = tessary::foundations;
namespace pdf = platform::pdf;

model::LinkDestination to_url(const char* url) { return {fnd::Str(url)}; }
// Pages in a position are counted from 1, unlike the page index in the PointTarget that comes out.
model::LinkDestination to_position(std::uint64_t page, double x, double y)
{
    return {introspection::Position{page, {pt(x), pt(y)}}};
}
// The second number has to match the one link_push_heading sets; with a different one the location
// would not lead to the heading.
model::LinkDestination to_location(std::uint64_t n) { return {fnd::Location{n, 0x11}}; }

void push_link(layout::pages::Page& p, double x, double y, model::LinkDestination dest, double w = 40, double h = 10)
{
    layout::frame_push(p.frame, {pt(x), pt(y)}, layout::frame_item_of(layout::LinkItem{std::move(dest), {pt(w), pt(h)}}));
}

// Pushes just the start tag of a heading, without visible content. That gives a link a location
// and a place to aim at, and a label gives the heading a name.
void link_push_heading(layout::pages::Page& p, double y, std::uint64_t n, std::optional<std::string_view> label)
{
    fnd::Content c = model::content_heading(1, fnd::content_empty());
    fnd::content_set_location(c, fnd::Location{n, 0x11});
    if (label)
        c = introspection::content_labelled(std::move(c), *fnd::label_new(*label));
    layout::frame_push(p.frame, {pt(20), pt(y)}, layout::FrameItem::tag(introspection::Tag::start(std::move(c), true)));
}

// Three pages: a labelled heading on page 2, an unlabelled one on page 3 at y 5.
layout::pages::LaidOutDocument three_pages()
{
    std::vector<layout::pages::Page> pages{page(200, 300), page(200, 300), page(200, 300)};
    link_push_heading(pages[1], 80, 1, "intro");
    link_push_heading(pages[2], 5, 2, std::nullopt);
    return document_of(std::move(pages));
}

TEST(PdfExportLinks, Targets)
{
    const auto document = three_pages();
    auto options = pdf_options_default();
    // With pages 2 to 3 exported, page 1 has no place in the output and page 3 becomes output page
    // 1, counted from 0.
    options.page_selection = std::vector<PageInterval>{{2, 3}};
    struct Case {
        const char* name;
        model::LinkDestination dest;
        std::optional<pdf::LinkTarget> expected;
    };
    // A position moves up by 10 pt so that the target isn't glued to the window's top edge: y 50
    // becomes 40. The heading at y 5 would end at -5 and is held at 0. A labelled heading is
    // reached by name, so its coordinates don't appear in the target.
    const Case cases[] = {
        {"a URL", to_url("https://example.org"), pdf::UriTarget{"https://example.org"}},
        {"a mail", to_url("mailto:ann@example.org"), pdf::UriTarget{"mailto:ann@example.org"}},
        // A reader would run it or open a file of its machine: no link at all.
        {"script", to_url("javascript:app.alert(1)"), std::nullopt},
        {"script in capitals, after a space", to_url(" JavaScript:app.alert(1)"), std::nullopt},
        {"a file of the reader's", to_url("file:///etc/passwd"), std::nullopt},
        {"a data URL", to_url("data:text/html,x"), std::nullopt},
        {"a position, 10 pt higher", to_position(3, 7, 50), pdf::PointTarget{1, {7, 40}}},
        {"a position on a page not exported", to_position(1, 7, 50), std::nullopt},
        {"a labelled heading by its name", to_location(1), pdf::NamedTarget{"intro"}},
        {"an unlabelled heading by its position, clamped", to_location(2), pdf::PointTarget{1, {20, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto made = new_conversion_context(document, options);
        ASSERT_TRUE(made);
        // A fresh walk for each case, so the groups below hold what this one call added.
        PageWalkContext walk{0, {GraphicsState{}}, {}};
        // A refused target is no failure: the call succeeds and simply adds no area, which is what
        // the empty groups below show.
        ASSERT_TRUE(handle_link(walk, made->second, c.dest, pt(40), pt(10)));
        if (!c.expected) {
            EXPECT_TRUE(walk.link_area_groups.empty());
            continue;
        }
        ASSERT_EQ(walk.link_area_groups.size(), 1U);
        EXPECT_EQ(walk.link_area_groups[0].first, no_link_group);
        ASSERT_EQ(walk.link_area_groups[0].second.size(), 1U);
        const LinkArea& area = walk.link_area_groups[0].second[0];
        // The kind of target is compared first. The branches below then compare its content, and
        // std::get would throw if the expected target were of another kind.
        EXPECT_EQ(area.target.index(), c.expected->index());
        if (const auto* uri = std::get_if<pdf::UriTarget>(&area.target)) {
            EXPECT_EQ(uri->uri, std::get<pdf::UriTarget>(*c.expected).uri);
        }
        if (const auto* point = std::get_if<pdf::PointTarget>(&area.target)) {
            EXPECT_EQ(point->page, std::get<pdf::PointTarget>(*c.expected).page);
            EXPECT_EQ(point->point, std::get<pdf::PointTarget>(*c.expected).point);
        }
        if (const auto* named = std::get_if<pdf::NamedTarget>(&area.target)) {
            EXPECT_EQ(named->name, std::get<pdf::NamedTarget>(*c.expected).name);
        }
        EXPECT_FALSE(area.alt);
        EXPECT_FALSE(area.tagged_slot);
    }
}

TEST(PdfExportLinks, Rectangles)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The rotation is applied first and the move second, so the box turns about its own corner and
    // that corner ends at (100, 100).
    const auto rotated = layout::transform_compose(layout::Transform::translate(pt(100), pt(100)),
                                                   layout::transform_rotate_at(layout::Angle::from_degrees(45), {}));
    struct Case {
        const char* name;
        layout::Transform transform;
        double w, h;
        std::optional<pdf::Rect> expected;
    };
    // Half the diagonal of a 10 × 10 box, about 7.07. Turned by 45 degrees, its corners lie at (0,
    // 0), (d, d), (-d, d) and (0, 2d), which gives bounds of 2d on both axes.
    const float d = static_cast<float>(10 / std::sqrt(2.0));
    // A NaN side shrinks to 0 and the link keeps an annotation without width, whereas a transform
    // that isn't finite leaves no rectangle and the link is dropped.
    const Case cases[] = {
        {"moved", layout::Transform::translate(pt(10), pt(20)), 30, 10, pdf::Rect{10, 20, 40, 30}},
        {"45 degrees: the rotated box's bounds", rotated, 10, 10, pdf::Rect{100 - d, 100, 100 + d, 100 + 2 * d}},
        {"a NaN width counts as 0", layout::Transform::translate(pt(5), pt(5)), nan, 10, pdf::Rect{5, 5, 5, 15}},
        {"not finite: no annotation", layout::Transform::translate(layout::AbsLength::raw(inf), pt(0)), 10, 10,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto document = three_pages();
        const auto defaults = pdf_options_default();  // the context keeps a pointer to it
        auto made = new_conversion_context(document, defaults);
        ASSERT_TRUE(made);
        PageWalkContext walk{0, {GraphicsState{c.transform, {}, {}}}, {}};
        ASSERT_TRUE(handle_link(walk, made->second, to_url("https://a"), pt(c.w), pt(c.h)));
        if (!c.expected) {
            EXPECT_TRUE(walk.link_area_groups.empty());
            continue;
        }
        ASSERT_EQ(walk.link_area_groups.size(), 1U);
        // Areas hold rectangles with y still running down from the top of the page; the turn to
        // PDF's upward axis shows up in the written file, in the last test.
        const pdf::Rect got = walk.link_area_groups[0].second.at(0).rects.at(0);
        EXPECT_NEAR(got.x0, c.expected->x0, 1e-3);
        EXPECT_NEAR(got.y0, c.expected->y0, 1e-3);
        EXPECT_NEAR(got.x1, c.expected->x1, 1e-3);
        EXPECT_NEAR(got.y1, c.expected->y1, 1e-3);
    }
}

TEST(PdfExportLinks, InsideATilingUnderUa1)
{
    const auto document = three_pages();
    auto options = pdf_options_default();
    options.validator = PdfValidator::PdfUa1;
    auto made = new_conversion_context(document, options);
    ASSERT_TRUE(made);
    // Set by hand to stand in for a walk through a tiling, whose content is left out of the
    // structure tree. The walk below has no page index for the same reason.
    made->second.tagging_suspended = true;
    PageWalkContext walk{std::nullopt, {GraphicsState{}}, {}};
    const auto result = handle_link(walk, made->second, to_url("https://a"), pt(10), pt(10));
    ASSERT_FALSE(result);
    const auto& error = result.error()[0];
    EXPECT_EQ(error.message.view(), "PDF/UA-1 error: PDF artifacts may not contain links");
    ASSERT_EQ(error.hints.size(), 2U);
    EXPECT_EQ(error.hints[0].view(), "a link was used within a tiling");
    EXPECT_EQ(error.hints[1].view(), "references, citations, and footnotes are also considered links in PDF");
    // handle_link is given a destination and a size but no source span, so the error can't point
    // at a place.
    EXPECT_TRUE(error.span.is_detached());

    // Without the standard a link in a tiling is an untagged annotation of the tiling's walk.
    options.validator = PdfValidator::None;
    // The context holds a pointer to the options, so the change above reaches it without a new
    // context. The walk is reused too: one group afterwards shows that the refused call had added
    // none.
    EXPECT_TRUE(handle_link(walk, made->second, to_url("https://a"), pt(10), pt(10)));
    EXPECT_EQ(walk.link_area_groups.size(), 1U);
}

TEST(PdfExportLinks, ItemsHashByDestinationAndSize)
{
    // Two links that differ in destination or size must not share a hash, or frames that differ in
    // just that would be taken for equal.
    auto frame_with = [](model::LinkDestination dest, double w) {
        layout::pages::Page p = page(100, 100);
        push_link(p, 0, 0, std::move(dest), w);
        return layout::frame_items_hash(p.frame);
    };
    const auto base = frame_with(to_url("https://a"), 40);
    EXPECT_EQ(base, frame_with(to_url("https://a"), 40));
    EXPECT_NE(base, frame_with(to_url("https://b"), 40));
    EXPECT_NE(base, frame_with(to_url("https://a"), 41));
    EXPECT_NE(frame_with(to_position(1, 0, 0), 40), frame_with(to_position(2, 0, 0), 40));
    EXPECT_NE(frame_with(to_location(1), 40), frame_with(to_location(2), 40));

    std::string text;
    layout::FrameItemPayload<layout::LinkItem>::debug(text, layout::LinkItem{to_url("https://a"), {pt(1), pt(2)}});
    // Searching backwards from position 0 can match at the start alone, so this is a prefix check
    // that leaves the format of the size open.
    EXPECT_EQ(text.rfind("Link(https://a, ", 0), 0U) << text;
}

TEST(PdfExportLinks, InTheFile)
{
    auto document = three_pages();
    // Over two lines of page 1, then on to page 2: one annotation per rectangle and page.
    push_link(document.pages[0], 20, 40, to_url("https://example.org/é"), 150, 12);
    push_link(document.pages[0], 20, 54, to_url("https://example.org/é"), 60, 12);
    push_link(document.pages[1], 20, 20, to_location(1));
    push_link(document.pages[1], 20, 40, to_position(3, 0, 100));
    // Comes after the last push, because the pages have changed since three_pages built the
    // document.
    testing::index_pages(document);
    const auto bytes = export_pdf(document, pdf_options_default());
    ASSERT_TRUE(bytes);
    const auto file = pdf::testing::write_temp_pdf(*bytes);
    pdf::testing::expect_qpdf_clean(file);
    const auto annotations = pdf::testing::page_annotations(file);
    // One list for each exported page, in page order; the third page is the target of a link but
    // has none itself.
    ASSERT_EQ(annotations.size(), 3U);
    ASSERT_EQ(annotations[0].size(), 2U);
    ASSERT_EQ(annotations[1].size(), 2U);
    EXPECT_TRUE(annotations[2].empty());
    // The é is percent-encoded as its two UTF-8 bytes, C3 A9, since a URI in a PDF is ASCII. The
    // u: in front comes from the JSON form of the string, not from the file.
    for (const auto& line : annotations[0])
        EXPECT_EQ(line["/A"]["/URI"], "u:https://example.org/%C3%A9");
    // Page 1 is 300 pt high: the first line's box is 20..170 across, 40..52 down.
    EXPECT_EQ(annotations[0][0]["/Rect"], nlohmann::json::parse("[20, 248, 170, 260]"));
    // The heading is labelled, so the annotation refers to it by name instead of by page and
    // coordinates.
    EXPECT_EQ(annotations[1][0]["/Dest"], "u:intro");
    EXPECT_EQ(annotations[1][1]["/Dest"][1], "/XYZ");
    // Entry 3 of an /XYZ destination is the top edge: 100 less the 10 pt margin is 90 from the
    // top, and 300 - 90 = 210 from the bottom.
    EXPECT_EQ(annotations[1][1]["/Dest"][3], 210);
    // A link by name works only if the file also defines that name, so the list of destinations is
    // read back as well.
    const std::string dests = pdf::testing::tool_output("pdfinfo", "poppler-utils", {"-dests", file.string()});
    EXPECT_NE(dests.find("\"intro\""), std::string::npos) << dests;
}

} // namespace
} // namespace tessary::pdf_export
