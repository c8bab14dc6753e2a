// svg_render.cpp - a prepared SVG document drawn once into a PDF page, memoized on the
// document and its fonts.
#include "tessary/image/svg.hpp"

#include "tessary/utils/timing_scopes.hpp"
#include "tessary/visualize/image/raster.hpp"

#include "platform/memo/cache.hpp"
#include "platform/memo/sip_hasher.hpp"
#include "platform/svg/render.hpp"

namespace tessary::visualize {

namespace {

// Turns a renderer failure into the loading error callers see: one fixed headline, no source
// position, and a reason chosen by the kind of failure.
loading::DataError render_error(platform::svg::RenderFailure failure)
{
    std::string reason = "the drawing could not be rendered";
    switch (failure) {
    case platform::svg::RenderFailure::Malformed: reason = "the drawing could not be read"; break;
    case platform::svg::RenderFailure::InvalidSize: reason = "width, height, or viewbox is invalid"; break;
    case platform::svg::RenderFailure::TooLarge: reason = "file is too large"; break;
    case platform::svg::RenderFailure::Failed: break;
    // The drawing module's own error text is preferred here; the generic sentence set above stands
    // in when it has none.
    case platform::svg::RenderFailure::Unavailable: reason = platform::svg::drawing_module_error().value_or(reason); break;
    }
    return loading::DataError::make(loading::DataErrorPos::none(), "failed to parse SVG", reason);
}

// Each list is preceded by its length, so an entry cannot slide from one list to the other
// unnoticed: files {a, b} with no families feeds 2, a, b, 0, while files {a} with families {b}
// feeds 1, a, 1, b. Order counts too: the same fonts listed differently give another hash.
platform::memo::Hash128 fonts_hash(const SvgFonts& fonts)
{
    platform::memo::SipHasher h;
    h.write_u64(fonts.files.size());
    for (const std::string& file : fonts.files)
        h.write_str(file);
    h.write_u64(fonts.families.size());
    for (const std::string& family : fonts.families)
        h.write_str(family);
    return h.finish128();
}

std::expected<ParsedSvg, loading::DataError> render(const PreparedSvg& prepared, const SvgFonts& fonts,
                                                    platform::memo::Hash128 font_hash)
{
    const auto timing = utils::timing_scope_if_enabled("load svg", std::nullopt);
    // A view into the prepared text, not a copy, so `prepared` must outlive the render call.
    const std::span<const std::uint8_t> text(reinterpret_cast<const std::uint8_t*>(prepared.text.data()),
                                             prepared.text.size());
    auto rendered = platform::svg::render_svg_to_pdf(text, platform::svg::FontSet{fonts.files, fonts.families},
                                                     prepared.has_filters, raster_allocation_budget);
    if (!rendered)
        return std::unexpected(render_error(rendered.error()));
    // The PDF bytes are moved out of `rendered` here; only its width and height are read
    // afterwards.
    auto document = open_pdf_document(foundations::Bytes::from_vector(std::move(rendered->pdf)));
    if (!document)
        return std::unexpected(render_error(platform::svg::RenderFailure::Failed));
    // Index 0 is out of range for a document without pages, which yields no page and ends as a
    // failure below.
    auto page = pdf_page_image(*document, 0);
    if (!page)
        return std::unexpected(render_error(platform::svg::RenderFailure::Failed));
    return ParsedSvg(std::move(*page), rendered->width, rendered->height, font_hash);
}

} // namespace

std::expected<ParsedSvg, loading::DataError> render_prepared_svg(const PreparedSvg& prepared, const SvgFonts& fonts)
{
    using Result = std::expected<ParsedSvg, loading::DataError>;
    // Never destroyed: its drawings hold documents of the PDF reader (pdf_document.cpp).
    static auto& cache = *new platform::memo::Cache<platform::memo::HashKey, Result>();
    const platform::memo::Hash128 font_hash = fonts_hash(fonts);
    platform::memo::SipHasher h;
    h.write_str(prepared.text);
    // Whatever changes the drawing has to be in the key: `render` passes this flag to the
    // renderer, so equal texts with different flags must not share an entry.
    h.write_u8(prepared.has_filters ? 1 : 0);
    h.write_u64(font_hash.low);
    h.write_u64(font_hash.high);
    return cache.call(h.finish128(), [&]() -> Result { return render(prepared, fonts, font_hash); });
}

} // namespace tessary::visualize
