// fixed_stroke.hpp - FixedStroke: a stroke with every part given, ready to draw.
//
// Strokes as markup gives them may leave parts unset and hold em lengths; the text
// module resolves them against the styles (stroke_resolve.hpp) into this form, which
// frames carry and the exporters draw.
#pragma once

#include "tessary/geometry/length.hpp"
#include "tessary/visualize/stroke.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tessary::visualize {

// A dash pattern ready to draw: dash and gap lengths in turn, and the offset into them.
struct FixedDash {
    std::vector<layout::AbsLength> array;
    layout::AbsLength phase;
    friend bool operator==(const FixedDash&, const FixedDash&) = default;
};

// A stroke with every part given.
struct FixedStroke {
    Paint paint{Color::luma(0.0F, 1.0F)};
    layout::AbsLength thickness = layout::AbsLength::pt(1.0);
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    std::optional<FixedDash> dash;  // none: solid
    double miter_limit = 4.0;
    friend bool operator==(const FixedStroke&, const FixedStroke&) = default;
};

void hash_fixed_stroke(platform::memo::SipHasher& hasher, const FixedStroke& stroke);
// "FixedStroke(paint, 1pt, butt, miter, solid, 4)"; a dash prints its lengths and phase.
[[nodiscard]] std::string debug_fixed_stroke(const FixedStroke& stroke);

} // namespace tessary::visualize
