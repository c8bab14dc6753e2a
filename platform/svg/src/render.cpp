// render.cpp - the SVG reader over the vector surface, with text from a private font set
// (a part of the drawing module).
//
// Design notes:
//  - The reader gets the bytes with no base file, so it reaches no file and no URL.
//  - While one document is drawn, the calling thread's default Pango font map is one
//    over a private fontconfig set (the given files, else the system's fonts, with the
//    given families standing in for the generic names and for any family the set
//    lacks); the previous map is put back afterwards, whatever happens. Other threads
//    keep their own maps.
//  - The page is the drawing's size in points (96 SVG units are 72 points), so that the
//    page is placed like any PDF page.
#include "drawing_module.hpp"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <cmath>
#include <memory>
#include <optional>
#include <utility>

namespace platform::svg {

namespace {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct SurfaceDestroy {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDestroy {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct ConfigDestroy {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};

using Handle = std::unique_ptr<RsvgHandle, GObjectUnref>;
using FontMap = std::unique_ptr<PangoFontMap, GObjectUnref>;

std::string escape_xml(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// The rules of the private set: each generic name prefers the families in order, and
// every request ends with them, so a family the set lacks falls back to the first.
std::string font_rules(const FontSet& fonts)
{
    std::string families;
    for (const std::string& family : fonts.families)
        families += "<family>" + escape_xml(family) + "</family>";
    std::string rules = "<?xml version=\"1.0\"?><fontconfig>";
    for (const char* generic : {"serif", "sans-serif", "sans", "monospace", "cursive", "fantasy"})
        rules += "<alias binding=\"strong\"><family>" + std::string(generic) + "</family><prefer>" + families +
                 "</prefer></alias>";
    rules += "<match target=\"pattern\"><edit name=\"family\" mode=\"append_last\" binding=\"weak\">";
    for (const std::string& family : fonts.families)
        rules += "<string>" + escape_xml(family) + "</string>";
    rules += "</edit></match></fontconfig>";
    return rules;
}

// Our rules come first, so that they decide before the system's aliases do.
FontMap private_font_map(const FontSet& fonts)
{
    std::unique_ptr<FcConfig, ConfigDestroy> config(FcConfigCreate());
    if (!config)
        return nullptr;
    const std::string rules = font_rules(fonts);
    FcConfigParseAndLoadFromMemory(config.get(), reinterpret_cast<const FcChar8*>(rules.c_str()), FcFalse);
    if (fonts.files.empty()) {
        FcConfigParseAndLoad(config.get(), nullptr, FcFalse);
        FcConfigBuildFonts(config.get());
    }
    for (const std::string& file : fonts.files)
        FcConfigAppFontAddFile(config.get(), reinterpret_cast<const FcChar8*>(file.c_str()));
    FontMap map(pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT));
    if (!map)
        return nullptr;
    // The map takes its own reference on the configuration.
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map.get()), config.get());
    return map;
}

// Makes `map` the thread's default font map until destroyed.
class ThreadFontMap {
public:
    explicit ThreadFontMap(PangoFontMap* map)
    {
        if (map == nullptr)
            return;
        m_previous = pango_cairo_font_map_get_default();
        if (m_previous != nullptr)
            g_object_ref(m_previous);
        pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(map));
        m_active = true;
    }
    ThreadFontMap(const ThreadFontMap&) = delete;
    ThreadFontMap& operator=(const ThreadFontMap&) = delete;
    ~ThreadFontMap()
    {
        if (!m_active)
            return;
        pango_cairo_font_map_set_default(m_previous != nullptr ? PANGO_CAIRO_FONT_MAP(m_previous) : nullptr);
        if (m_previous != nullptr)
            g_object_unref(m_previous);
    }

private:
    PangoFontMap* m_previous = nullptr;
    bool m_active = false;
};

// The drawing's size in user units: its own width and height, else its view box.
std::optional<std::pair<double, double>> drawing_size(RsvgHandle* handle)
{
    double width = 0;
    double height = 0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height))
        return std::pair{width, height};
    gboolean has_width = FALSE;
    gboolean has_height = FALSE;
    gboolean has_viewbox = FALSE;
    RsvgLength w{};
    RsvgLength h{};
    RsvgRectangle viewbox{};
    rsvg_handle_get_intrinsic_dimensions(handle, &has_width, &w, &has_height, &h, &has_viewbox, &viewbox);
    if (!has_viewbox)
        return std::nullopt;
    return std::pair{viewbox.width, viewbox.height};
}

cairo_status_t append(void* closure, const unsigned char* data, unsigned int length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// The largest page side in points the surface is asked for: far beyond any real
// drawing, and small enough that the page's numbers stay exact.
constexpr double max_page_points = 1e7;
constexpr double points_per_unit = 0.75;

} // namespace

std::expected<RenderedSvg, RenderFailure> draw_svg_as_pdf(std::span<const std::uint8_t> svg, const FontSet& fonts,
                                                          bool has_filters, std::uint64_t canvas_budget)
{
    FontMap map = fonts.files.empty() && fonts.families.empty() ? nullptr : private_font_map(fonts);
    ThreadFontMap scope(map.get());

    GError* error = nullptr;
    Handle handle(rsvg_handle_new_from_data(svg.data(), svg.size(), &error));
    if (error != nullptr)
        g_error_free(error);
    if (!handle)
        return std::unexpected(RenderFailure::Malformed);
    // Absolute units convert at 96 units per inch, as layout measures the drawing.
    rsvg_handle_set_dpi(handle.get(), 96.0);

    const auto size = drawing_size(handle.get());
    if (!size || !std::isfinite(size->first) || !std::isfinite(size->second) || size->first <= 0 ||
        size->second <= 0)
        return std::unexpected(RenderFailure::InvalidSize);
    const double page_width = size->first * points_per_unit;
    const double page_height = size->second * points_per_unit;
    if (page_width > max_page_points || page_height > max_page_points)
        return std::unexpected(RenderFailure::TooLarge);
    if (has_filters) {
        const double canvas = (page_width * filter_resolution_factor) * (page_height * filter_resolution_factor) * 4.0;
        if (canvas > static_cast<double>(canvas_budget))
            return std::unexpected(RenderFailure::TooLarge);
    }

    RenderedSvg out;
    out.width = size->first;
    out.height = size->second;
    {
        std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(
            cairo_pdf_surface_create_for_stream(&append, &out.pdf, page_width, page_height));
        // The reader draws filters on a raster canvas of the transform's scale; a device
        // scale below 1 with a transform raised to match keeps the page as it is and
        // makes that canvas filter_resolution_factor pixels a point.
        cairo_surface_set_device_scale(surface.get(), 1.0 / filter_resolution_factor, 1.0 / filter_resolution_factor);
        std::unique_ptr<cairo_t, ContextDestroy> cr(cairo_create(surface.get()));
        cairo_scale(cr.get(), points_per_unit * filter_resolution_factor, points_per_unit * filter_resolution_factor);
        const RsvgRectangle viewport{0, 0, size->first, size->second};
        const gboolean drawn = rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &error);
        if (error != nullptr)
            g_error_free(error);
        cr.reset();
        cairo_surface_finish(surface.get());
        if (!drawn || cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
            return std::unexpected(RenderFailure::Failed);
    }
    return out;
}

} // namespace platform::svg
