// shape.hpp - Shape: the geometry a frame draws, with its fill and stroke.
//
// A shape is a frame item (FrameItemKind::Shape): a line from the item's position, a
// rectangle whose top-left corner is the position, or a curve in the frame's
// coordinates moved by the position. It is filled and then stroked.
#pragma once

#include "tessary/geometry/curve.hpp"
#include "tessary/layout_types/frame.hpp"
#include "tessary/geometry/point.hpp"
#include "tessary/geometry/size.hpp"
#include "tessary/syntax/span.hpp"
#include "tessary/visualize/fixed_stroke.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace tessary::visualize {

enum class FillRule : std::uint8_t { NonZero = 0, EvenOdd = 1 };

// A straight line from the origin to `to`.
struct LineGeometry {
    layout::Point to;
    friend bool operator==(const LineGeometry&, const LineGeometry&) = default;
};

// A rectangle of `size` from the origin.
struct RectGeometry {
    layout::Size size;
    friend bool operator==(const RectGeometry&, const RectGeometry&) = default;
};

using Geometry = std::variant<LineGeometry, RectGeometry, layout::Curve>;

struct Shape {
    Geometry geometry;
    std::optional<Paint> fill;
    FillRule fill_rule = FillRule::NonZero;
    std::optional<FixedStroke> stroke;
    syntax::Span span = syntax::Span::detached();

    friend bool operator==(const Shape&, const Shape&) = default;
};

void hash_shape(platform::memo::SipHasher& hasher, const Shape& shape);
// "Shape(Rect(Size(10pt, 5pt)), fill: rgb(...), stroke: FixedStroke(...))", the fill
// rule after the fill when it is even-odd; parts that are none are left out.
[[nodiscard]] std::string debug_shape(const Shape& shape);

} // namespace tessary::visualize

namespace tessary::layout {

template <>
struct FrameItemPayload<visualize::Shape> {
    static constexpr FrameItemKind kind = FrameItemKind::Shape;
    static void hash(platform::memo::SipHasher& hasher, const visualize::Shape& shape)
    {
        visualize::hash_shape(hasher, shape);
    }
    static void debug(std::string& out, const visualize::Shape& shape) { out += visualize::debug_shape(shape); }
};

} // namespace tessary::layout
