// outline_test.cpp - bookmarks from hand-placed headings: nesting by level, skipped
// headings, titles, places on the page and page selections, and the outline in the file.
#include "tessary/pdf_export/export.hpp"
#include "tessary/pdf_export/outline.hpp"

#include "export_fixtures.hpp"

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/model/heading_elem.hpp"

#include "platform/pdf/testing/checkers.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <limits>

namespace tessary::pdf_export {
namespace {

using testing::document_of;
using testing::page;
using testing::pt;
namespace fnd = tessary::foundations;

// The tables fill these by position, so the order of the fields matters: {1, "B", 0, 100,
// std::nullopt, false} is a level 1 heading on the first page with its bookmark turned off.
struct HeadingInput {
    std::int64_t level = 1;
    const char* body = "H";
    std::size_t page = 0;  // 0-based
    // Points down from the page top. The bookmark aims 10 pt higher and never above the page: 100
    // gives 90, and 4 gives 0.
    double y = 100;
    std::optional<bool> outlined = std::nullopt;
    std::optional<bool> bookmarked = std::nullopt;  // none: auto
    const char* numbers = nullptr;
};

// Places only the start tag of each heading and draws no text, so the outline has to come from the
// tags. Each input's page must be below the number of pages, as the index is not checked.
layout::pages::LaidOutDocument with_headings(const std::vector<HeadingInput>& inputs, std::size_t pages = 1)
{
    std::vector<layout::pages::Page> out(pages, page(200, 300));
    std::uint64_t n = 0;
    for (const auto& input : inputs) {
        fnd::Content c = model::content_heading(input.level, fnd::content_text(fnd::Str(input.body)));
        // A reference into the heading's content, so the fields have to be set before the content
        // is moved into its tag below.
        auto& fields = fnd::content_fields_mut<model::HeadingElem>(c);
        fields.outlined = input.outlined;
        // Without a value the field keeps its default, automatic, in which case the outlined
        // setting decides.
        if (input.bookmarked)
            fields.bookmarked = fnd::Smart<bool>(*input.bookmarked);
        if (input.numbers)
            fields.numbers = fnd::Str(input.numbers);
        // Counting up gives each heading a location of its own, even when two share the same text.
        fnd::content_set_location(c, fnd::Location{++n, 0x0b00});
        layout::frame_push(out[input.page].frame, layout::Point{pt(30), pt(input.y)},
                           layout::FrameItem::tag(introspection::Tag::start(std::move(c), true)));
    }
    return document_of(std::move(out));
}

// "depth title @pdf-page y", depth first.
std::vector<std::string> rows_of(const std::vector<platform::pdf::OutlineItem>& roots)
{
    std::vector<std::string> rows;
    std::vector<std::pair<const platform::pdf::OutlineItem*, int>> work;
    // The stack hands back the last entry first, so the roots go in reversed: for A and D, D is
    // pushed first and A is popped first.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        work.emplace_back(&*it, 0);
    while (!work.empty()) {
        // Copied out before the pop, which destroys the stack's entry. The item pointers stay good
        // because the tree itself does not change.
        const auto [item, depth] = work.back();
        work.pop_back();
        rows.push_back(fmt::format("{} {} @{} {}", depth, item->title, item->page, item->point.y));
        // Children land above the siblings still waiting, so a whole subtree is listed before the
        // next sibling.
        for (auto it = item->children.rbegin(); it != item->children.rend(); ++it)
            work.emplace_back(&*it, depth + 1);
    }
    return rows;
}

std::vector<std::string> outline_of(const layout::pages::LaidOutDocument& document, const PdfExportOptions& options)
{
    auto made = new_conversion_context(document, options);
    // A fatal assertion cannot be used in a function that returns a value, so a failed context is
    // recorded here and an empty list returned.
    EXPECT_TRUE(made);
    return made ? rows_of(build_outline(made->second)) : std::vector<std::string>{};
}

TEST(PdfExportOutline, Trees)
{
    struct Case {
        const char* name;
        std::vector<HeadingInput> headings;
        std::vector<std::string> rows;
    };
    // A skipped heading still counts for nesting. When a level 1 B is skipped between A and a
    // level 2 C, C does not slip under A, which was never its parent, but becomes a root. When a
    // level 2 B is skipped, a level 3 C still belongs to A and sits at depth 1.
    const Case cases[] = {
        {"no headings", {}, {}},
        {"1 2 2 1", {{1, "A"}, {2, "B"}, {2, "C"}, {1, "D"}}, {"0 A @0 90", "1 B @0 90", "1 C @0 90", "0 D @0 90"}},
        {"1 3: no empty item between", {{1, "A"}, {3, "B"}}, {"0 A @0 90", "1 B @0 90"}},
        {"2 1: a shallower heading is never a child", {{2, "A"}, {1, "B"}}, {"0 A @0 90", "0 B @0 90"}},
        {"a skipped 2 between 1 and 3", {{1, "A"}, {2, "B", 0, 100, std::nullopt, false}, {3, "C"}},
         {"0 A @0 90", "1 C @0 90"}},
        {"a skipped 1 between 1 and 2", {{1, "A"}, {1, "B", 0, 100, std::nullopt, false}, {2, "C"}},
         {"0 A @0 90", "0 C @0 90"}},
        {"outlined false hides, bookmarked true shows",
         {{1, "A", 0, 100, false}, {1, "B", 0, 100, false, true}, {1, "C", 0, 100, true, std::nullopt}},
         {"0 B @0 90", "0 C @0 90"}},
        {"numbers before the body", {{1, "Methods", 0, 100, std::nullopt, std::nullopt, "1.2"}, {1, "Methods"}},
         {"0 1.2 Methods @0 90", "0 Methods @0 90"}},
        {"at the page top y stays 0", {{1, "Top", 0, 4}}, {"0 Top @0 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outline_of(with_headings(c.headings), pdf_options_default()), c.rows);
    }
}

TEST(PdfExportOutline, PageSelection)
{
    // Pages 2 and 3 of four: the headings on pages 1 and 4 act as skipped ones, and a
    // heading selected out drops its place in the tree without dropping later ones.
    const auto document = with_headings(
        {{1, "P1", 0}, {2, "P2", 1}, {1, "P3", 2}, {2, "P3b", 2, 150}, {1, "P4", 3}, {2, "after", 3}}, 4);
    auto options = pdf_options_default();
    // Selections count pages from 1 and include both ends, while the headings above count from 0.
    // The rows give pages of the exported file, so the document's second page is @0 and its third
    // @1.
    options.page_selection = std::vector<PageInterval>{{2, 3}};
    EXPECT_EQ(outline_of(document, options), (std::vector<std::string>{"0 P2 @0 90", "0 P3 @1 90", "1 P3b @1 140"}));

    // Without a selection a heading on a page left out of the map is dropped with its subtree.
    const auto defaults = pdf_options_default();  // the context keeps a pointer to it
    auto made = new_conversion_context(document, defaults);
    ASSERT_TRUE(made);
    // Takes away the first page only. P2 goes too, although its page is still mapped, because it
    // is nested under P1. The other pages keep their numbers, as the map is not rebuilt.
    made->second.page_index_map.erase(0);
    EXPECT_EQ(rows_of(build_outline(made->second)),
              (std::vector<std::string>{"0 P3 @2 90", "1 P3b @2 140", "0 P4 @3 90", "1 after @3 90"}));
}

TEST(PdfExportOutline, PositionToDestination)
{
    // From document page to exported page, both from 0, while a position counts from 1: page 3
    // looks up key 2 and gives 1. Page 2 has no entry and page 0 does not exist, so neither has a
    // destination.
    const std::unordered_map<std::size_t, std::size_t> map{{0, 0}, {2, 1}};
    struct Case {
        introspection::Position position;
        std::optional<XyzDestination> expected;
    };
    // A y that is not a number has to end as 0 and not reach the file.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {{1, {pt(5), pt(30)}}, XyzDestination{0, 5, 20}},
        {{3, {pt(0), pt(9)}}, XyzDestination{1, 0, 0}},
        {{1, {pt(0), layout::AbsLength::raw(nan)}}, XyzDestination{0, 0, 0}},
        {{2, {pt(0), pt(50)}}, std::nullopt},
        {{0, {pt(0), pt(50)}}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(position_to_destination(map, c.position), c.expected) << c.position.page;
}

TEST(PdfExportOutline, InTheFile)
{
    const auto document =
        with_headings({{1, "Intro", 0, 50, std::nullopt, std::nullopt, "1"}, {2, "Setup", 1, 20}, {1, "End", 1}}, 2);
    const auto bytes = export_pdf(document, pdf_options_default());
    ASSERT_TRUE(bytes);
    const auto file = platform::pdf::testing::write_temp_pdf(*bytes);
    platform::pdf::testing::expect_qpdf_clean(file);
    // The file measures y from the bottom of the 300 pt page: a heading at 50 aims at 40, which is
    // written as 260. Pages count from 1 here, and in the first row the 0 is the depth and the 1
    // the heading's number.
    EXPECT_EQ(platform::pdf::testing::outline_rows(file),
              (std::vector<std::string>{"0 1 Intro @1 30 260", "1 Setup @2 30 290", "0 End @2 30 210"}));
}

} // namespace
} // namespace tessary::pdf_export
