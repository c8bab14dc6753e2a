// paint.hpp - fills and strokes as the writer takes them: colours in grey, sRGB or CMYK,
// gradients approximated by stops the writer can interpolate, tilings drawn into cells.
#pragma once

#include "tessary/geometry/size.hpp"
#include "tessary/pdf_export/context.hpp"
#include "tessary/visualize/fixed_stroke.hpp"
#include "tessary/visualize/stroke.hpp"

#include "platform/pdf/paint.hpp"
#include "platform/pdf/surface.hpp"

#include <cstdint>
#include <utility>
#include <vector>

namespace tessary::pdf_export {

// The paint and an opacity byte. `size` is the painted item's box (zero for text).
[[nodiscard]] diag::SourceResult<std::pair<platform::pdf::Paint, std::uint8_t>> convert_paint(
    ConversionContext& context, const visualize::Paint& paint, bool on_text, platform::pdf::Surface& surface,
    const GraphicsState& state, layout::Size size);

[[nodiscard]] diag::SourceResult<platform::pdf::Stroke> make_pdf_stroke(ConversionContext& context,
                                                                        const visualize::FixedStroke& stroke,
                                                                        bool on_text, platform::pdf::Surface& surface,
                                                                        const GraphicsState& state, layout::Size size);

// Converts the colour (to CMYK, or to sRGB with its alpha) and appends it at the offset.
void push_stop(bool use_cmyk, std::vector<platform::pdf::Stop>& stops, const visualize::Color& color, double offset);

// The weighted mean of two colours in the space; fails when the weights do not sum to
// more than zero.
[[nodiscard]] std::expected<visualize::Color, std::string_view> mix_two_colors(const visualize::Color& first,
                                                                                float first_weight,
                                                                                const visualize::Color& second,
                                                                                float second_weight,
                                                                                visualize::ColorSpace space);

} // namespace tessary::pdf_export
