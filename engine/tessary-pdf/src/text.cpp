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
#include "platform/pdf/glyph_source.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <memory>
#include <span>
#include <utility>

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

namespace {

// How the writer's short road reads a laid-out glyph. Whether it rises or is offset is
// known from its index alone (RunGlyphs::write_known).
struct RunGlyphFields {
    static std::uint16_t id(const text::Glyph& g) noexcept { return g.glyph_index; }
    static float x_advance(const text::Glyph& g) noexcept { return static_cast<float>(g.advance_x.get()); }
    static constexpr float x_offset(const text::Glyph&) noexcept { return 0; }
    static std::uint32_t text_start(const text::Glyph& g) noexcept { return g.text_start; }
    static std::uint32_t text_end(const text::Glyph& g) noexcept { return g.text_end; }
    static constexpr bool flat(const text::Glyph&) noexcept { return true; }
};

// A run's glyphs, drawn where the run keeps them. A glyph of text the engine made (a
// smart quote, a hyphen) has no source of its own: it stands where the text before it in
// the run does, else the text after it, else the text drawn last, so that a standard's
// error about it can point there.
class RunGlyphs final : public pdf::GlyphSource {
public:
    RunGlyphs(const text::GlyphRun& run, std::uint64_t drawn_last) noexcept
        : m_glyphs(run.glyphs.data()), m_count(run.glyphs.size()), m_rises(run.rises.data()),
          m_risen(std::min(run.rises.size(), run.glyphs.size())),
          m_spans(run.spans.empty() ? nullptr : run.spans.data()), m_span(run.span)
    {
        m_first = drawn_last;
        for (std::size_t i = 0; i < m_count; ++i)
            if (!span(i).is_detached()) {
                m_first = span(i).raw();
                break;
            }
        m_around = m_first;
    }

    [[nodiscard]] std::size_t size() const noexcept override { return m_count; }
    [[nodiscard]] pdf::Glyph glyph(std::size_t i) const noexcept override
    {
        const text::Glyph& g = m_glyphs[i];
        const text::GlyphRise rise = i < m_risen ? m_rises[i] : text::GlyphRise{};
        return {g.glyph_index,
                RunGlyphFields::x_advance(g),
                static_cast<float>(rise.offset_x.get()),
                rise.advance_y,
                rise.offset_y,
                g.text_start,
                g.text_end,
                location(i)};
    }
    [[nodiscard]] std::pair<std::uint32_t, std::uint32_t> text_range(std::size_t i) const noexcept override
    {
        return {m_glyphs[i].text_start, m_glyphs[i].text_end};
    }
    [[nodiscard]] std::size_t ids(std::size_t from, std::span<std::uint16_t> out) const noexcept override
    {
        const std::size_t n = std::min(out.size(), m_count - from);
        for (std::size_t k = 0; k < n; ++k)
            out[k] = m_glyphs[from + k].glyph_index;
        return n;
    }
    [[nodiscard]] std::size_t write_known(const pdf::detail::KnownGlyphs& known, std::size_t i,
                                          pdf::detail::RunPen& pen, char*& out, const char* last) const noexcept override
    {
        // The glyphs that may rise or be offset go the general road.
        if (i < m_risen)
            return i;
        return pdf::detail::write_known_glyphs<RunGlyphFields>(known, m_glyphs, m_count, i, pen, out, last);
    }

    // Where the run's last glyph stands: where the text drawn after it goes on from.
    [[nodiscard]] std::uint64_t last_location() const noexcept
    {
        for (std::size_t i = m_count; i-- > 0;)
            if (!span(i).is_detached())
                return span(i).raw();
        return m_first;
    }

private:
    [[nodiscard]] syntax::Span span(std::size_t i) const noexcept { return m_spans != nullptr ? m_spans[i] : m_span; }

    // Where glyph `i` stands. The glyphs are asked for mostly in order: the walk goes on
    // from the last one asked for, and starts again only for one before it.
    [[nodiscard]] std::uint64_t location(std::size_t i) const noexcept
    {
        if (i + 1 < m_next) {
            m_next = 0;
            m_around = m_first;
        }
        for (; m_next <= i; ++m_next)
            if (!span(m_next).is_detached())
                m_around = span(m_next).raw();
        return m_around;
    }

    const text::Glyph* m_glyphs;
    std::size_t m_count;
    const text::GlyphRise* m_rises;
    std::size_t m_risen;  // the glyphs past these do not rise
    const syntax::Span* m_spans;  // one for each glyph, or none: all are from m_span
    syntax::Span m_span;
    std::uint64_t m_first = 0;  // where a glyph stands with no glyph of a source before it
    mutable std::size_t m_next = 0;  // the walk's next glyph
    mutable std::uint64_t m_around = 0;  // where the glyph before m_next stands
};

// Whether the colours are the same to the bit: a solid fill converts the same then.
bool same_bits(const visualize::Color& a, const visualize::Color& b) noexcept
{
    return a.variant == b.variant && std::bit_cast<std::array<std::uint32_t, 4>>(a.c) ==
                                         std::bit_cast<std::array<std::uint32_t, 4>>(b.c);
}

} // namespace

diag::SourceResult<void> handle_text(PageWalkContext& walk, const text::GlyphRun& run, pdf::Surface& surface,
                                     ConversionContext& context)
{
    const auto scope = utils::timing_scope_if_enabled("handle text");
    if (walk.last_font_data != &run.font.data()) {
        auto font = export_font(context, run.font);
        if (!font)
            return std::unexpected(std::move(font).error());
        walk.last_font = std::move(*font);
        walk.last_font_data = &run.font.data();
    }
    const pdf::Font& font = *walk.last_font;

    const GraphicsState& state = walk.state();
    const std::pair<pdf::Paint, std::uint8_t>* fill = nullptr;
    std::optional<std::pair<pdf::Paint, std::uint8_t>> converted;
    if (const std::optional<visualize::Color> color = run.fill.color()) {
        if (!walk.last_fill || !same_bits(walk.last_fill->first, *color)) {
            auto made = convert_paint(context, run.fill, true, surface, state, layout::Size{});
            if (!made)
                return std::unexpected(std::move(made).error());
            walk.last_fill.emplace(*color, std::move(*made));
        }
        fill = &walk.last_fill->second;
    } else {
        auto made = convert_paint(context, run.fill, true, surface, state, layout::Size{});
        if (!made)
            return std::unexpected(std::move(made).error());
        fill = &converted.emplace(std::move(*made));
    }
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
    surface.set_fill(pdf::Fill{fill->first, fill->second / 255.0F, pdf::FillRule::NonZero});
    surface.set_stroke(std::move(stroke));

    const RunGlyphs glyphs(run, walk.last_text_span);
    walk.last_text_span = glyphs.last_location();
    guard.get().draw_glyphs({0, 0}, glyphs, font, run.text.view(), size, false);
    return {};
}

} // namespace tessary::pdf_export
