// render.hpp - drawing a checked SVG document into a one-page vector PDF, and a page of a
// PDF file into an SVG document.
//
// The drawing libraries (the SVG reader, the PDF reader, the vector surfaces, Pango) are
// loaded with a module of ours on the first drawing, not when the program starts: most
// runs of the program draw nothing, and loading them cost every start about as much as
// the rest of it.
//
// The SVG reader is given the document with no base file, so it resolves no reference
// outside the document itself: whatever it should show (linked images included) must be
// inside the data. Text is set with the fonts of a private font set when files are
// given; without files, with the system's fonts, the given families still standing in
// for generic and missing ones.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::svg {

// The font files SVG text may use, and the families that stand in for the generic
// names (serif, sans-serif, monospace, cursive, fantasy) and for any family the set
// lacks, in order of preference.
struct FontSet {
    std::vector<std::string> files;
    std::vector<std::string> families;
};

struct RenderedSvg {
    std::vector<std::uint8_t> pdf;  // one page, the drawing's size at 96 units per inch
    double width = 0;               // in SVG user units
    double height = 0;
};

enum class RenderFailure : std::uint8_t {
    Malformed,    // the reader refused the document
    InvalidSize,  // no width, height or view box that is finite and positive
    TooLarge,     // a size beyond what a page or the filter canvas may take
    Failed,       // the drawing surface reported an error
    Unavailable,  // the drawing module could not be loaded
};

// Filters are drawn on a raster canvas this many times finer than the page's points.
inline constexpr double filter_resolution_factor = 4.0;

// Renders `svg` (UTF-8 XML, already checked). `canvas_budget` bounds the bytes of the
// filter canvas of the whole drawing at the filter resolution; `has_filters` says
// whether the document uses any.
[[nodiscard]] std::expected<RenderedSvg, RenderFailure> render_svg_to_pdf(std::span<const std::uint8_t> svg,
                                                                          const FontSet& fonts, bool has_filters,
                                                                          std::uint64_t canvas_budget);

// Draws page `page` (from 0) of the PDF file `pdf` as an SVG document. Fonts the file names
// but does not embed come from the standard PDF font families. The error is a sentence
// saying why the page could not be drawn.
[[nodiscard]] std::expected<std::string, std::string> pdf_page_to_svg(std::span<const std::uint8_t> pdf,
                                                                      std::uint64_t page);

// Why the drawing module cannot be loaded, or nothing once it is (loading it if need be).
[[nodiscard]] std::optional<std::string> drawing_module_error();

} // namespace platform::svg
