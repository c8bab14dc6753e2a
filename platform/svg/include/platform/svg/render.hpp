// render.hpp - drawing a checked SVG document into a one-page vector PDF.
//
// The SVG reader is given the document with no base file, so it resolves no reference
// outside the document itself: whatever it should show (linked images included) must be
// inside the data. Text is set with the fonts of a private font set when files are
// given; without files, with the system's fonts, the given families still standing in
// for generic and missing ones.
#pragma once

#include <cstdint>
#include <expected>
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
};

// Filters are drawn on a raster canvas this many times finer than the page's points.
inline constexpr double filter_resolution_factor = 4.0;

// Renders `svg` (UTF-8 XML, already checked). `canvas_budget` bounds the bytes of the
// filter canvas of the whole drawing at the filter resolution; `has_filters` says
// whether the document uses any.
[[nodiscard]] std::expected<RenderedSvg, RenderFailure> render_svg_to_pdf(std::span<const std::uint8_t> svg,
                                                                          const FontSet& fonts, bool has_filters,
                                                                          std::uint64_t canvas_budget);

} // namespace platform::svg
