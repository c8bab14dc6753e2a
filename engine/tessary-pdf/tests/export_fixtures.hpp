// export_fixtures.hpp - laid-out documents built by hand for the export's tests: pages,
// glyph runs shaped with HarfBuzz from packaged fonts, shapes and headings.
#pragma once

#include "tessary/layout/pages/laid_out_document.hpp"
#include "tessary/foundations/values/bytes.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/introspection/layout_index.hpp"
#include "tessary/introspection/page_view.hpp"
#include "tessary/introspection/tag.hpp"
#include "tessary/layout_types/frame.hpp"
#include "tessary/text_elements/glyph_run.hpp"
#include "tessary/visualize/shape.hpp"

#include "platform/pdf/testing/checkers.hpp"
#include "platform/pdf/testing/shaping.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::pdf_export::testing {

inline constexpr const char* libertine = "/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf";
inline constexpr const char* dejavu_mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// The file as qpdf writes it out with every stream decoded and no object streams (saved
// beside the tests as `name`), to read the pages' operators in; empty when qpdf fails.
inline std::string expanded_pdf(const std::filesystem::path& file, const char* name)
{
    const auto expanded = std::filesystem::path(::testing::TempDir()) / name;
    if (platform::pdf::testing::run_tool({"qpdf", "--qdf", "--object-streams=disable", file.string(),
                                          expanded.string()})
            .status != 0)
        return {};
    std::ifstream in(expanded, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// How often `needle` stands in `text`.
inline std::size_t count_in(std::string_view text, std::string_view needle)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + 1))
        ++n;
    return n;
}
inline constexpr const char* emoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

inline layout::AbsLength pt(double v) { return layout::AbsLength::pt(v); }

inline text::Font load_font(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_FALSE(bytes.empty()) << path
                                << " is missing: install fonts-linuxlibertine, fonts-dejavu-core, fonts-noto-color-emoji";
    auto font = text::Font::load(foundations::Bytes::from_vector(std::move(bytes)), 0);
    EXPECT_TRUE(font.has_value()) << path;
    return *font;
}

// The text shaped left to right in the font, black, at `size` points.
inline text::GlyphRun shaped(const text::Font& font, std::string_view text, double size = 12)
{
    const double upem = font.units_per_em();
    text::GlyphRun run{font, pt(size), visualize::Paint(visualize::Color::luma(0)), std::nullopt, text::Lang::english,
                       std::nullopt, foundations::Str(text), {}};
    for (const auto& shaped : platform::pdf::testing::shape_text(font.hb_font(), text)) {
        text::Glyph g;
        g.advance_x = layout::Em(shaped.x_advance / upem);
        if (shaped.x_offset != 0) {
            run.rises.resize(run.glyphs.size() + 1);
            run.rises.back().offset_x = layout::Em(shaped.x_offset / upem);
        }
        g.text_start = static_cast<std::uint16_t>(shaped.text_start);
        g.text_end = static_cast<std::uint16_t>(shaped.text_end);
        g.glyph_index = shaped.id;
        run.glyphs.push_back(g);
    }
    return run;
}

inline visualize::Shape rect(double w, double h, visualize::Paint fill)
{
    return visualize::Shape{visualize::RectGeometry{layout::Size{pt(w), pt(h)}}, fill, visualize::FillRule::NonZero,
                            std::nullopt, syntax::Span::detached()};
}

inline layout::pages::Page page(double w, double h)
{
    return layout::pages::Page{layout::frame_new(layout::Size{pt(w), pt(h)}), layout::PageFill{}, std::nullopt,
                         foundations::content_empty()};
}

// Gives the document its layout index, from the frames as they are.
inline void index_pages(layout::pages::LaidOutDocument& document)
{
    std::vector<introspection::PageView> views;
    for (const auto& p : document.pages)
        views.push_back({&p.frame, std::nullopt, foundations::content_empty()});
    document.index = introspection::introspect_pages(views);
}

inline layout::pages::LaidOutDocument document_of(std::vector<layout::pages::Page> pages)
{
    layout::pages::LaidOutDocument document;
    document.pages = std::move(pages);
    index_pages(document);
    return document;
}

} // namespace tessary::pdf_export::testing
