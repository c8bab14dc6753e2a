// drawing_module.hpp - what the drawing module gives the program that loads it.
//
// The module is built with the program, by the same compiler from the same headers, so
// the entries take and return the public types as they are. `size` is the table's size
// as the module was built: a module whose table differs is refused.
#pragma once

#include "platform/svg/render.hpp"

namespace platform::svg {

struct DrawingEntries {
    std::size_t size = sizeof(DrawingEntries);
    std::expected<RenderedSvg, RenderFailure> (*render_svg_to_pdf)(std::span<const std::uint8_t> svg,
                                                                   const FontSet& fonts, bool has_filters,
                                                                   std::uint64_t canvas_budget) = nullptr;
    std::expected<std::string, std::string> (*pdf_page_to_svg)(std::span<const std::uint8_t> pdf,
                                                               std::uint64_t page) = nullptr;
};

// The module's drawings, each in its own file.
[[nodiscard]] std::expected<RenderedSvg, RenderFailure> draw_svg_as_pdf(std::span<const std::uint8_t> svg, const FontSet& fonts,
                                                          bool has_filters, std::uint64_t canvas_budget);
[[nodiscard]] std::expected<std::string, std::string> draw_pdf_page_as_svg(std::span<const std::uint8_t> pdf, std::uint64_t page);

// The name of the one symbol the module exports, folvane_drawing_entries below.
inline constexpr const char* drawing_entries_symbol = "folvane_drawing_entries";

} // namespace platform::svg

extern "C" const platform::svg::DrawingEntries* folvane_drawing_entries();
