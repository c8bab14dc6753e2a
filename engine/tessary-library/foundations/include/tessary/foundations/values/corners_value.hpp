// corners_value.hpp - the corner radii of shapes and boxes, cast from one relative
// length for all four corners or from a dictionary of corners.
#pragma once

#include "tessary/foundations/casts/cast.hpp"
#include "tessary/geometry/corners.hpp"
#include "tessary/geometry/rel.hpp"

#include <optional>

namespace tessary::foundations {

using CornerRadii = layout::Corners<std::optional<layout::Rel>>;

// A length, ratio or relative length sets all four corners. A dictionary is read key by
// key: "rest", then "left", "top", "right" and "bottom" (each defaulting to rest), then
// each corner (defaulting to its vertical side, else its horizontal one); a corner with
// neither stays absent. Unknown keys fail with the nine valid ones named.
template <>
struct Cast<CornerRadii> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return Cast<layout::Rel>::is(v) || v.is(ValueKind::Dictionary);
    }
    [[nodiscard]] static diag::HintedResult<CornerRadii> cast(Value v);
    [[nodiscard]] static CastSpec describe();
};

} // namespace tessary::foundations
