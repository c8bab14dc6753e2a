// paint.hpp - the paints the writer takes: grey, sRGB and CMYK colours, linear, radial
// and sweep gradients, and tiling patterns, with fills and strokes.
//
// Grey and sRGB are written in ICC-based colour spaces (the profiles are built into the
// writer), CMYK as device CMYK. Gradients are placed in a space of their own, mapped
// into the space of the drawing by their transform.
#pragma once

#include "platform/pdf/geometry.hpp"

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace platform::pdf {

struct Grey {
    std::uint8_t value = 0;
    friend constexpr bool operator==(const Grey&, const Grey&) = default;
};
struct Srgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend constexpr bool operator==(const Srgb&, const Srgb&) = default;
};
struct Cmyk {
    std::uint8_t c = 0, m = 0, y = 0, k = 0;
    friend constexpr bool operator==(const Cmyk&, const Cmyk&) = default;
};
using Color = std::variant<Grey, Srgb, Cmyk>;

// One colour stop of a gradient: offset and opacity within [0, 1].
struct Stop {
    float offset = 0;
    Color color;
    float opacity = 1;
    friend bool operator==(const Stop&, const Stop&) = default;
};

// Gradients pad: beyond their ends they keep the end colours.
struct LinearGradient {
    float x1 = 0, y1 = 0, x2 = 1, y2 = 0;
    Transform transform;
    std::vector<Stop> stops;
    bool anti_alias = true;
    friend bool operator==(const LinearGradient&, const LinearGradient&) = default;
};
struct RadialGradient {
    float fx = 0.5F, fy = 0.5F, fr = 0;
    float cx = 0.5F, cy = 0.5F, cr = 0.5F;
    Transform transform;
    std::vector<Stop> stops;
    bool anti_alias = true;
    friend bool operator==(const RadialGradient&, const RadialGradient&) = default;
};
// Colours sweep clockwise (in the y-down space) around the centre from the start angle
// to the end angle, in degrees.
struct SweepGradient {
    float cx = 0, cy = 0;
    float start_angle = 0, end_angle = 360;
    Transform transform;
    std::vector<Stop> stops;
    bool anti_alias = true;
    friend bool operator==(const SweepGradient&, const SweepGradient&) = default;
};

// A content stream finished from a Surface made by Document::new_stream.
struct StreamId {
    std::uint32_t index = 0;
    friend constexpr bool operator==(const StreamId&, const StreamId&) = default;
};

// Repeats the stream's content from (0, 0) to (width, height) every x_step and y_step.
struct TilingPattern {
    StreamId stream;
    Transform transform;
    float width = 0, height = 0;
    float x_step = 1, y_step = 1;
    friend constexpr bool operator==(const TilingPattern&, const TilingPattern&) = default;
};

using Paint = std::variant<Color, LinearGradient, RadialGradient, SweepGradient, TilingPattern>;

enum class FillRule : std::uint8_t { NonZero, EvenOdd };
enum class LineCap : std::uint8_t { Butt, Round, Square };
enum class LineJoin : std::uint8_t { Miter, Round, Bevel };

struct Fill {
    Paint paint;
    float opacity = 1;
    FillRule rule = FillRule::NonZero;
};

struct Dash {
    std::vector<float> array;
    float offset = 0;
};

struct Stroke {
    Paint paint;
    float width = 1;
    float miter_limit = 4;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    float opacity = 1;
    std::optional<Dash> dash;
};

} // namespace platform::pdf
