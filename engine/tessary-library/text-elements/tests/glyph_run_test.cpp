// glyph_run_test.cpp - glyph runs as frame items: width, debug text and the hash parts
// that tell two drawings apart.
#include "tessary/layout_types/frame.hpp"
#include "tessary/text_elements/glyph_run.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace tessary::text {
namespace {

using layout::AbsLength;
using layout::Em;

std::optional<Font> dejavu_mono()
{
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return Font::load(foundations::Bytes::from_vector(std::move(bytes)), 0);
}

GlyphRun run_of(const Font& font)
{
    GlyphRun run{font, AbsLength::pt(10), visualize::Paint(visualize::Color::luma(0.0F, 1.0F))};
    run.text = "ab";
    run.glyphs.push_back(Glyph{.advance_x = Em(0.6), .text_start = 0, .text_end = 1, .glyph_index = 68});
    run.glyphs.push_back(Glyph{.advance_x = Em(0.5), .text_start = 1, .text_end = 2, .glyph_index = 69});
    return run;
}

platform::memo::Hash128 hash_of(GlyphRun run)
{
    layout::Frame frame = layout::frame_new({AbsLength::pt(10), AbsLength::pt(10)});
    layout::frame_push(frame, {}, layout::frame_item_of(std::move(run)));
    return layout::frame_items_hash(frame);
}

TEST(GlyphRunItem, WidthDebugAndHash)
{
    const auto font = dejavu_mono();
    ASSERT_TRUE(font) << "DejaVu Sans Mono is missing: install fonts-dejavu-core";
    const GlyphRun run = run_of(*font);
    EXPECT_NEAR(glyph_run_width(run).to_raw(), AbsLength::pt(11).to_raw(), 1e-9);

    layout::Frame frame = layout::frame_new({AbsLength::pt(10), AbsLength::pt(10)});
    layout::frame_push(frame, {}, layout::frame_item_of(run));
    EXPECT_EQ(layout::frame_debug(frame), "Frame [Text(\"ab\")]");

    const syntax::Span source = syntax::Span::from_raw(0x3000000000002);
    std::vector<GlyphRun> variants(11, run);
    variants[0].size = AbsLength::pt(11);
    variants[1].glyphs[1].glyph_index = 70;
    variants[2].rises = {{.offset_y = 0.1F}};
    variants[3].lang = *Lang::from_code("de");
    variants[4].stroke = visualize::FixedStroke{};
    // The glyph's small fields are hashed together: each keeps a place of its own.
    variants[5].glyphs[0].span_offset = 1;
    std::swap(variants[6].glyphs[1].text_start, variants[6].glyphs[1].text_end);
    // A glyph's source and its offset are kept by the run, for all glyphs or by glyph.
    variants[7].span = source;
    variants[8].spans = {syntax::Span::detached(), source};
    variants[9].rises = {{}, {.offset_x = Em(0.1)}};
    variants[10].rises = {{.advance_y = 0.1F}};
    const auto base = hash_of(run);
    EXPECT_EQ(hash_of(run), base);
    for (std::size_t n = 0; n < variants.size(); ++n)
        EXPECT_NE(hash_of(variants[n]), base) << "variant " << n;
    // Kept for all glyphs or for each, the same sources are the same drawing.
    GlyphRun each = variants[7];
    each.span = syntax::Span::detached();
    each.spans = {source, source};
    EXPECT_EQ(hash_of(each), hash_of(variants[7]));
}

} // namespace
} // namespace tessary::text
