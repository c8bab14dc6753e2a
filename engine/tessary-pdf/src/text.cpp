// text.cpp - glyph runs drawn in the writer's fonts.
//
// The writer's font for an engine font is made once per process and shared by every
// export (a face the writer cannot read is remembered too, and fails the same way
// without being read again); within one export the context's table finds it by the
// engine font's content hash and face index.
#include "tessary/pdf_export/convert.hpp"
#include "tessary/pdf_export/paint.hpp"
#include "tessary/pdf_export/util.hpp"

#include "tessary/text_elements/glyph_run.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include "platform/memo/cache.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>

namespace tessary::pdf_export {

namespace pdf = platform::pdf;

diag::SourceResult<pdf::Font> load_pdf_font(const text::Font& font)
{
    using Loaded = std::expected<pdf::Font, std::string>;
    static auto& cache = *new platform::memo::Cache<platform::memo::HashKey, Loaded>();
    Loaded loaded = cache.call(font.hash128(), [&]() -> Loaded {
        // The writer keeps the font's bytes alive through a copy of the shared handle.
        auto owner = std::make_shared<foundations::Bytes>(font.data());
        const std::span<const std::uint8_t> bytes = owner->view();
        return pdf::Font::load(pdf::FontData{bytes, std::move(owner)}, font.index());
    });
    if (loaded)
        return std::move(*loaded);
    return std::unexpected(diag::diagnostics_of_one(
        diag::diagnostic_error(syntax::Span::detached(), utils::SharedText("failed to process " + describe_font(&font)))));
}

diag::SourceResult<pdf::Font> export_font(ConversionContext& context, const text::Font& font)
{
    const platform::memo::Hash128 key = font.hash128();
    if (const auto found = context.font_cache.find(key); found != context.font_cache.end())
        return found->second;
    auto loaded = load_pdf_font(font);
    if (!loaded)
        return loaded;
    context.font_cache.insert_or_assign(key, *loaded);
    context.font_origins.insert_or_assign(&loaded->record(), font);
    return loaded;
}

diag::SourceResult<void> handle_text(PageWalkContext& walk, const text::GlyphRun& run, pdf::Surface& surface,
                                     ConversionContext& context)
{
    const auto scope = utils::timing_scope_if_enabled("handle text");
    auto font = export_font(context, run.font);
    if (!font)
        return std::unexpected(std::move(font).error());

    const GraphicsState& state = walk.state();
    auto fill = convert_paint(context, run.fill, true, surface, state, layout::Size{});
    if (!fill)
        return std::unexpected(std::move(fill).error());
    std::optional<pdf::Stroke> stroke;
    if (run.stroke) {
        auto made = make_pdf_stroke(context, *run.stroke, true, surface, state, layout::Size{});
        if (!made)
            return std::unexpected(std::move(made).error());
        stroke = std::move(*made);
    }

    // Not finite as floats: the run is left out (nothing else of it could be drawn).
    const auto transform = to_pdf_transform(state.transform);
    const float size = to_points(run.size);
    if (!transform || !std::isfinite(size) || (stroke && !std::isfinite(stroke->width)))
        return {};
    surface.push_transform(*transform);
    auto guard = scope_guard(surface, pop_surface_state);
    surface.set_fill(pdf::Fill{std::move(fill->first), fill->second / 255.0F, pdf::FillRule::NonZero});
    surface.set_stroke(std::move(stroke));

    // One list a thread, refilled for each run: only once its paints are made, as a
    // tiling's cell may draw text of its own.
    thread_local std::vector<pdf::Glyph> glyphs;
    // A glyph of text the engine made (a smart quote, a hyphen) has no source of its own:
    // it stands where the text before it in the run does, else the text after it, else
    // the text drawn last, so that a standard's error about it can point there.
    std::uint64_t around = walk.last_text_span;
    for (const text::Glyph& g : run.glyphs)
        if (!g.span.is_detached()) {
            around = g.span.raw();
            break;
        }
    // The list only grows: each glyph is written over, none need be cleared first.
    const std::size_t count = run.glyphs.size();
    if (glyphs.size() < count)
        glyphs.resize(count);
    pdf::Glyph* const out = glyphs.data();
    const text::Glyph* const in = run.glyphs.data();
    const std::size_t risen = std::min(run.rises.size(), count);  // glyphs past these do not rise
    for (std::size_t i = 0; i < count; ++i) {
        const text::Glyph& g = in[i];
        const text::GlyphRise rise = i < risen ? run.rises[i] : text::GlyphRise{};
        if (!g.span.is_detached())
            around = g.span.raw();
        out[i] = {g.glyph_index, static_cast<float>(g.advance_x.get()), static_cast<float>(g.offset_x.get()),
                  rise.advance_y, rise.offset_y, g.text_start, g.text_end, around};
    }
    walk.last_text_span = around;
    guard.get().draw_glyphs({0, 0}, std::span(out, count), *font, run.text.view(), size, false);
    return {};
}

} // namespace tessary::pdf_export
