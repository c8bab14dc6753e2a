// text_edge.hpp - TopEdgeSetting and BottomEdgeSetting: where the frame around a run of
// text starts above and ends below the baseline, as a font metric or as a length.
//
// The one definition of these types: the text element's `top-edge` and `bottom-edge`
// properties hold them, and a font answers them.
#pragma once

#include "tessary/geometry/length.hpp"

#include <cstdint>
#include <optional>

namespace tessary::text {

enum class TopMetric : std::uint8_t { Ascender = 0, CapHeight = 1, XHeight = 2, Baseline = 3, Bounds = 4 };
enum class BottomMetric : std::uint8_t { Baseline = 0, Descender = 1, Bounds = 2 };

// Either a metric of the font or a length (its em part at the text size). A length is a
// height above the baseline, for the bottom edge too: -2pt ends the frame 2pt below it.
template <typename Metric>
struct EdgeSetting {
    std::optional<Metric> metric;  // none: the length
    layout::Length length;
    friend constexpr bool operator==(const EdgeSetting&, const EdgeSetting&) noexcept = default;
};

struct TopEdgeSetting : EdgeSetting<TopMetric> {
    [[nodiscard]] static constexpr TopEdgeSetting of_metric(TopMetric m) noexcept { return {{m, {}}}; }
    [[nodiscard]] static constexpr TopEdgeSetting of_length(layout::Length l) noexcept { return {{std::nullopt, l}}; }
};
struct BottomEdgeSetting : EdgeSetting<BottomMetric> {
    [[nodiscard]] static constexpr BottomEdgeSetting of_metric(BottomMetric m) noexcept { return {{m, {}}}; }
    [[nodiscard]] static constexpr BottomEdgeSetting of_length(layout::Length l) noexcept
    {
        return {{std::nullopt, l}};
    }
};

} // namespace tessary::text
