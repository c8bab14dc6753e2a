// pdf_page.cpp - a page of a PDF file as an SVG document: poppler draws the page onto
// cairo's SVG surface (a part of the drawing module). Fonts the file names but does not embed come from the standard PDF
// font families (the URW base 35 set, which covers the 14 standard fonts), found through a
// private fontconfig set that holds only them.
#include "drawing_module.hpp"

#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <glib.h>
#include <poppler.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>
#include <memory>
#include <mutex>

namespace platform::svg {

namespace {

// The folder of the standard font families, as the Debian package installs them.
constexpr const char* pdf_fallback_font_dir = "/usr/share/fonts/opentype/urw-base35";

// The 14 standard names and the generic families, each to the family of the set that
// stands for it; a request for anything else ends with the sans-serif family.
constexpr const char* pdf_fallback_font_rules =
    "<?xml version=\"1.0\"?><fontconfig>"
    "<alias binding=\"same\"><family>Helvetica</family><prefer><family>Nimbus Sans</family></prefer></alias>"
    "<alias binding=\"same\"><family>Arial</family><prefer><family>Nimbus Sans</family></prefer></alias>"
    "<alias binding=\"same\"><family>sans-serif</family><prefer><family>Nimbus Sans</family></prefer></alias>"
    "<alias binding=\"same\"><family>Times</family><prefer><family>Nimbus Roman</family></prefer></alias>"
    "<alias binding=\"same\"><family>Times New Roman</family><prefer><family>Nimbus Roman</family></prefer></alias>"
    "<alias binding=\"same\"><family>serif</family><prefer><family>Nimbus Roman</family></prefer></alias>"
    "<alias binding=\"same\"><family>Courier</family><prefer><family>Nimbus Mono PS</family></prefer></alias>"
    "<alias binding=\"same\"><family>Courier New</family><prefer><family>Nimbus Mono PS</family></prefer></alias>"
    "<alias binding=\"same\"><family>monospace</family><prefer><family>Nimbus Mono PS</family></prefer></alias>"
    "<alias binding=\"same\"><family>Symbol</family><prefer><family>Standard Symbols PS</family></prefer></alias>"
    "<alias binding=\"same\"><family>ZapfDingbats</family><prefer><family>D050000L</family></prefer></alias>"
    "<alias binding=\"same\"><family>Dingbats</family><prefer><family>D050000L</family></prefer></alias>"
    "<match target=\"pattern\"><edit name=\"family\" mode=\"append_last\" binding=\"weak\">"
    "<string>Nimbus Sans</string></edit></match>"
    "</fontconfig>";

// The private set: the fallback fonts only, added file by file (no folder scan, so no
// font cache is read or written).
FcConfig* pdf_fallback_fonts()
{
    static FcConfig* const config = [] {
        FcConfig* c = FcConfigCreate();
        FcConfigParseAndLoadFromMemory(c, reinterpret_cast<const FcChar8*>(pdf_fallback_font_rules), FcFalse);
        std::error_code error;
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(pdf_fallback_font_dir, error))
            if (entry.path().extension() == ".otf")
                files.push_back(entry.path().string());
        std::sort(files.begin(), files.end());
        for (const std::string& file : files)
            FcConfigAppFontAddFile(c, reinterpret_cast<const FcChar8*>(file.c_str()));
        return c;
    }();
    return config;
}

// Poppler finds fonts through the current fontconfig set; one conversion at a time sets
// the private set for the length of its drawing.
std::mutex& pdf_svg_lock()
{
    static std::mutex lock;
    return lock;
}

cairo_status_t pdf_svg_write(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

struct GObjectRelease {
    void operator()(gpointer object) const { g_object_unref(object); }
};

} // namespace

std::expected<std::string, std::string> draw_pdf_page_as_svg(std::span<const std::uint8_t> pdf, std::uint64_t page)
{
    std::unique_ptr<GBytes, decltype(&g_bytes_unref)> bytes(g_bytes_new(pdf.data(), pdf.size()), &g_bytes_unref);
    std::lock_guard guard(pdf_svg_lock());
    FcConfig* previous = FcConfigReference(nullptr);
    FcConfigSetCurrent(pdf_fallback_fonts());
    struct RestoreFonts {
        FcConfig* previous;
        ~RestoreFonts()
        {
            FcConfigSetCurrent(previous);
            FcConfigDestroy(previous);
        }
    } restore{previous};

    GError* error = nullptr;
    std::unique_ptr<PopplerDocument, GObjectRelease> document(poppler_document_new_from_bytes(bytes.get(), nullptr, &error));
    if (!document) {
        std::string message = error != nullptr ? error->message : "unknown failure";
        if (error != nullptr)
            g_error_free(error);
        return std::unexpected("the PDF file cannot be read: " + message);
    }
    const bool in_file = page < static_cast<std::uint64_t>(poppler_document_get_n_pages(document.get()));
    std::unique_ptr<PopplerPage, GObjectRelease> shown(
        in_file ? poppler_document_get_page(document.get(), static_cast<int>(page)) : nullptr);
    if (!shown)
        return std::unexpected(std::string("the page is not in the PDF file"));
    double width = 0;
    double height = 0;
    poppler_page_get_size(shown.get(), &width, &height);
    std::string svg;
    cairo_surface_t* surface = cairo_svg_surface_create_for_stream(&pdf_svg_write, &svg, width, height);
    cairo_t* cr = cairo_create(surface);
    poppler_page_render_for_printing(shown.get(), cr);
    cairo_show_page(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return svg;
}

} // namespace platform::svg
