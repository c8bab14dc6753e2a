// reuse_test.cpp - a tagged export after an edit, taking unchanged pages from the export
// before, gives the bytes of an export that draws every page afresh.
#include "tessary/pdf_export/export.hpp"
#include "tessary/pdf_export/options.hpp"
#include "tessary/pdf_export/page_reuse.hpp"

#include "export_fixtures.hpp"

#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/model/heading_elem.hpp"
#include "tessary/model/link_item.hpp"
#include "tessary/model_core/par_elem.hpp"
#include "tessary/visualize/tiling.hpp"

#include "platform/memo/eviction.hpp"
#include "platform/pdf/testing/checkers.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tessary::pdf_export {
namespace {

namespace fnd = tessary::foundations;
using testing::pt;

const text::Font& reuse_font()
{
    static const text::Font font = testing::load_font(testing::libertine);
    return font;
}

const text::Font& coda_font()
{
    static const text::Font font = testing::load_font(testing::dejavu_mono);
    return font;
}

// Three pages: a heading and the start of a paragraph on the first, as `first_page` sets
// them; the paragraph's end on the second; another paragraph with a link on the third,
// set in `coda`. Only the first page differs between the two exports of a case.
layout::pages::LaidOutDocument reuse_book(const std::function<void(layout::Frame&)>& first_page,
                                          const text::Font& coda = reuse_font())
{
    std::vector<layout::pages::Page> pages{testing::page(300, 400), testing::page(300, 400), testing::page(300, 400)};
    const auto push = [&](std::size_t page, double y, layout::FrameItem item) {
        layout::frame_push(pages[page].frame, {pt(30), pt(y)}, std::move(item));
    };
    const auto open = [&](std::size_t page, fnd::Content element, std::uint64_t id) {
        const fnd::Location location{id, 0x7e5};
        fnd::content_set_location(element, location);
        push(page, 20, layout::FrameItem::tag(introspection::Tag::start(std::move(element), true, true)));
        return location;
    };
    const auto close = [&](std::size_t page, fnd::Location location) {
        push(page, 380, layout::FrameItem::tag(introspection::Tag::end(location, {}, true, true)));
    };
    const auto heading = open(0, model::content_heading(1, fnd::content_text(fnd::Str("One"))), 1);
    push(0, 40, layout::frame_item_of(testing::shaped(reuse_font(), "One", 18)));
    close(0, heading);
    const auto par = open(0, fnd::content_new<model::ParElem>(fnd::FieldsOf<model::ParElem>{.body = fnd::content_empty()}), 2);
    first_page(pages[0].frame);
    push(1, 60, layout::frame_item_of(testing::shaped(reuse_font(), "Beta wandered on")));
    push(1, 90, layout::frame_item_of(testing::rect(120, 2, visualize::Paint(visualize::Color::luma(120)))));
    close(1, par);
    const auto second = open(2, fnd::content_new<model::ParElem>(fnd::FieldsOf<model::ParElem>{.body = fnd::content_empty()}), 3);
    push(2, 60, layout::frame_item_of(testing::shaped(coda, "Coda")));
    push(2, 60, layout::frame_item_of(layout::LinkItem{model::LinkDestination{fnd::Str("https://example.org")},
                                                       layout::Size{pt(40), pt(12)}}));
    close(2, second);
    auto document = testing::document_of(std::move(pages));
    document.info.metadata.title = fnd::Str("Reused");
    document.info.locale = realize::DocumentLocale{text::Lang::english, std::nullopt};
    return document;
}

// Text on the first page at 120 pt down.
std::function<void(layout::Frame&)> reuse_first_text(text::GlyphRun run)
{
    return [run](layout::Frame& frame) { layout::frame_push(frame, {pt(30), pt(120)}, layout::frame_item_of(run)); };
}

std::vector<std::uint8_t> reuse_exported(const layout::pages::LaidOutDocument& document)
{
    auto bytes = export_pdf(document, pdf_options_default());
    EXPECT_TRUE(bytes.has_value());
    return bytes ? std::move(*bytes) : std::vector<std::uint8_t>{};
}

TEST(PdfPageReuse, ExportAfterAnEditIsTheFreshExport)
{
    // The run of "Beta" shaped, standing for "Zeta": its B then stands for Z first.
    text::GlyphRun zeta = testing::shaped(reuse_font(), "Beta");
    zeta.text = fnd::Str("Zeta");
    text::GlyphRun german = testing::shaped(reuse_font(), "Der Fluss");
    german.lang = *text::Lang::from_code("de");
    struct Case {
        const char* name;
        text::GlyphRun before, after;
        std::size_t replayed;  // of the second and third pages
        const text::Font* coda = &reuse_font();
    };
    const Case cases[] = {
        // Both later pages as they were.
        {"a word", testing::shaped(reuse_font(), "The river ran"), testing::shaped(reuse_font(), "The creek ran"), 2},
        // The paragraph takes German from its first text: the second page's English text
        // says its language, the same drawing in another marked section.
        {"the language", testing::shaped(reuse_font(), "The river"), german, 2},
        // The B of the second page stands for other text than the first use of its glyph:
        // drawn again, with its own text.
        {"a glyph's text", testing::shaped(reuse_font(), "Alpha"), zeta, 1},
        // The third page's font drawn first on the first page. Fonts take their slots and
        // objects before the first page, so the third page, none of whose glyphs the first
        // page draws, is taken as it was. The glyphs of the second page that the first
        // page drew before are unknown when it comes now: it is drawn again.
        {"a font drawn earlier", testing::shaped(reuse_font(), "The river"), testing::shaped(coda_font(), "The river"), 1,
         &coda_font()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::memo::clear_all();
        (void)reuse_exported(reuse_book(reuse_first_text(c.before), *c.coda));
        const std::size_t replayed_before = replayed_page_count();
        const auto reused = reuse_exported(reuse_book(reuse_first_text(c.after), *c.coda));
        EXPECT_EQ(replayed_page_count() - replayed_before, c.replayed);

        platform::memo::clear_all();
        const auto fresh = reuse_exported(reuse_book(reuse_first_text(c.after), *c.coda));
        EXPECT_EQ(replayed_page_count() - replayed_before, c.replayed);
        EXPECT_TRUE(reused == fresh) << "the export that took pages differs from the fresh one";
        const auto reused_file = platform::pdf::testing::write_temp_pdf(reused);
        const auto fresh_file = platform::pdf::testing::write_temp_pdf(fresh);
        platform::pdf::testing::expect_qpdf_clean(reused_file);
        EXPECT_EQ(platform::pdf::testing::struct_text(reused_file), platform::pdf::testing::struct_text(fresh_file));
    }
}

TEST(PdfPageReuse, PagesLaidOutAsBeforeAreTakenWhole)
{
    // The same pages again, as the program's window gets them after an edit elsewhere:
    // what the export reads of them ahead of their turn (their fonts, their drawings) is
    // found by their frames, and the bytes are those of the first export.
    platform::memo::clear_all();
    const auto document = reuse_book(reuse_first_text(testing::shaped(coda_font(), "The river")), coda_font());
    const auto first = reuse_exported(document);
    const std::size_t replayed_before = replayed_page_count();
    const auto again = reuse_exported(document);
    EXPECT_EQ(replayed_page_count() - replayed_before, 2U);  // the later two, as counted above
    EXPECT_TRUE(again == first) << "the export of the same pages differs from the first";
}

// Twelve pages of a paragraph each; the fourth also fills a box with a tiling whose
// cell draws with `cell_font`.
layout::pages::LaidOutDocument tiled_book(const text::Font& cell_font)
{
    layout::Frame cell = layout::frame_new(layout::Size{pt(10), pt(10)});
    layout::frame_push(cell, {pt(0), pt(8)}, layout::frame_item_of(testing::shaped(cell_font, "x", 6)));
    visualize::TilingData tiling{cell, {}, layout::Size{pt(10), pt(10)}, layout::Size{}, std::nullopt};
    const auto paint = *visualize::Paint::from_value(visualize::tiling_value(std::move(tiling)));
    std::vector<layout::pages::Page> pages;
    for (std::uint64_t i = 0; i < 12; ++i) {
        layout::pages::Page page = testing::page(300, 400);
        const fnd::Location location{i + 1, 0x7e5};
        fnd::Content par =
            fnd::content_new<model::ParElem>(fnd::FieldsOf<model::ParElem>{.body = fnd::content_empty()});
        fnd::content_set_location(par, location);
        const auto push = [&](double y, layout::FrameItem item) {
            layout::frame_push(page.frame, {pt(30), pt(y)}, std::move(item));
        };
        push(20, layout::FrameItem::tag(introspection::Tag::start(std::move(par), true, true)));
        push(60, layout::frame_item_of(testing::shaped(reuse_font(), "Page " + std::to_string(i + 1))));
        if (i == 3)
            push(100, layout::frame_item_of(testing::rect(40, 40, paint)));
        push(380, layout::FrameItem::tag(introspection::Tag::end(location, {}, true, true)));
        pages.push_back(std::move(page));
    }
    auto document = testing::document_of(std::move(pages));
    document.info.metadata.title = fnd::Str("Tiled");
    document.info.locale = realize::DocumentLocale{text::Lang::english, std::nullopt};
    return document;
}

// The pages are drawn ahead of their turns a few at a time while the structure is walked
// page by page: a page drawn at its turn that brings in a font (one only a tiling's cell
// draws with) ends the pages drawn ahead, which are drawn again, but the structure of the
// pages after it is walked once all the same.
TEST(PdfPageReuse, APageThatBringsInAFontLeavesTheStructureWalkedOnce)
{
    platform::memo::clear_all();
    const auto with_new_font = reuse_exported(tiled_book(coda_font()));
    const auto with_known_font = reuse_exported(tiled_book(reuse_font()));
    const auto new_font_file = platform::pdf::testing::write_temp_pdf(with_new_font);
    platform::pdf::testing::expect_qpdf_clean(new_font_file);
    const std::string structure = platform::pdf::testing::struct_text(new_font_file);
    for (int i = 1; i <= 12; ++i) {
        const std::string text = "\"Page " + std::to_string(i) + "\"\n";
        const std::size_t first = structure.find(text);
        EXPECT_NE(first, std::string::npos) << text << structure;
        EXPECT_EQ(structure.find(text, first + 1), std::string::npos) << text << structure;
    }
    EXPECT_EQ(structure,
              platform::pdf::testing::struct_text(platform::pdf::testing::write_temp_pdf(with_known_font)));
}

// An export that keeps no drawing for a later one (a program that ends after it) writes
// each window of pages' contents as it goes, and frees their drawings there: its bytes are
// those of an export that keeps them, and the export after it draws every page afresh;
// one that keeps none after those that did still takes their drawings. With a cell that
// brings in a font, the windows start again after the fourth page.
TEST(PdfPageReuse, AnExportThatKeepsNoDrawingIsTheExportThatKeepsThem)
{
    PdfExportOptions last = pdf_options_default();
    last.keep_page_drawings = false;
    for (const text::Font* cell_font : {&reuse_font(), &coda_font()}) {
        SCOPED_TRACE(cell_font == &reuse_font() ? "a known font" : "a font the cell brings in");
        platform::memo::clear_all();
        const auto document = tiled_book(*cell_font);
        auto alone = export_pdf(document, last);
        ASSERT_TRUE(alone.has_value());
        const std::size_t replayed_before = replayed_page_count();
        const auto kept = reuse_exported(document);
        EXPECT_EQ(replayed_page_count(), replayed_before);
        EXPECT_TRUE(*alone == kept) << "the export that kept no drawing differs";
        const auto again = reuse_exported(document);
        EXPECT_GT(replayed_page_count(), replayed_before);
        EXPECT_TRUE(again == kept);
        // Drawings kept by the exports before are still taken by one that keeps none.
        const std::size_t replayed_kept = replayed_page_count();
        auto last_of_all = export_pdf(document, last);
        ASSERT_TRUE(last_of_all.has_value());
        EXPECT_GT(replayed_page_count(), replayed_kept);
        EXPECT_TRUE(*last_of_all == kept) << "the last export differs";
    }
}

} // namespace
} // namespace tessary::pdf_export
