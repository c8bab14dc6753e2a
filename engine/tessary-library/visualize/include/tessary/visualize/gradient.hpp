// gradient.hpp - Gradient: a colour that changes along the area it paints.
//
// A gradient is linear, radial or conic. Its record is immutable and shared by every
// value that holds it; operations that derive a gradient build a new record. The stops
// are kept as given (each colour in its own space, offsets from 0 to 1, never
// decreasing) and mixed in the gradient's space only when sampled.
#pragma once

#include "tessary/foundations/values/axes.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/values/value.hpp"
#include "tessary/geometry/color.hpp"
#include "tessary/visualize/gradient_stops.hpp"
#include "tessary/visualize/relative_to.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tessary::visualize {

enum class GradientKind : std::uint8_t { Linear, Radial, Conic };

struct GradientData {
    GradientKind kind = GradientKind::Linear;
    std::vector<GradientStop<Color>> stops;
    double angle = 0;  // radians, as given (linear and conic)
    foundations::Axes<double> center{0.5, 0.5};        // radial and conic
    double radius = 0.5;                               // radial
    foundations::Axes<double> focal_center{0.5, 0.5};  // radial
    double focal_radius = 0;                           // radial
    ColorSpace space = ColorSpace::Oklab;
    std::optional<RelativeTo> relative;  // none: auto
    bool anti_alias = true;

    friend bool operator==(const GradientData&, const GradientData&) = default;
};

// The gradient value of a record, and the record of a gradient value.
[[nodiscard]] foundations::Value gradient_value(GradientData data);
[[nodiscard]] const GradientData* value_gradient(const foundations::Value& value) noexcept;

// The stops, each with its offset, in order (what painters read).
[[nodiscard]] std::span<const GradientStop<Color>> gradient_stop_list(const GradientData& gradient) noexcept;
// The gradient with only its placement replaced; the record is never changed in place,
// so other holders of it keep theirs. Any other value is given back as it is.
[[nodiscard]] foundations::Value gradient_set_relative(foundations::Value gradient, std::optional<RelativeTo> relative);

// The colour at t along the stops (clamped into [0, 1]; NaN as 0).
[[nodiscard]] Color stop_list_color_at(std::span<const GradientStop<Color>> stops, ColorSpace space, double t);
// A position given as a ratio, or as an angle (its share of a full turn).
[[nodiscard]] Color gradient_sample_ratio(const GradientData& gradient, double t);
[[nodiscard]] Color gradient_sample_angle(const GradientData& gradient, double radians);

// The angle a linear gradient is drawn at in a box of the aspect ratio (width / height).
[[nodiscard]] double angle_for_aspect(double angle, double aspect);

[[nodiscard]] std::string repr_gradient(const GradientData& gradient);
[[nodiscard]] std::string fmt_gradient_debug(const GradientData& gradient);
void hash_gradient(const GradientData& gradient, platform::memo::SipHasher& hasher);

// The stops of `gradient.sharp` and `gradient.repeat` grow with the count: a count above
// the first bound, or a count that would make more stops than the second, fails with
// "number too large".
inline constexpr std::uint64_t max_gradient_count = 1u << 16;
inline constexpr std::uint64_t max_gradient_stops = 1u << 17;

[[nodiscard]] const foundations::Scope& gradient_scope();
extern const foundations::FuncTable gradient_linear_fn;
extern const foundations::FuncTable gradient_radial_fn;
extern const foundations::FuncTable gradient_conic_fn;

} // namespace tessary::visualize

namespace tessary::foundations {

template <>
struct DynTraits<visualize::GradientData> {
    static const TypeTable& type() noexcept { return kind_type(ValueKind::Gradient); }
    static void repr(const visualize::GradientData& g, std::string& out) { out += visualize::repr_gradient(g); }
    static void debug(const visualize::GradientData& g, std::string& out) { out += visualize::fmt_gradient_debug(g); }
    static bool equal(const visualize::GradientData& a, const visualize::GradientData& b) noexcept { return a == b; }
    static void hash(const visualize::GradientData& g, platform::memo::SipHasher& h) { visualize::hash_gradient(g, h); }
};

} // namespace tessary::foundations
