// length_or_ratio.hpp - LengthOrRatio: a setting given either as a length or as a ratio,
// each kept as it was given; a relative length (both at once) is not taken.
#pragma once

#include "tessary/foundations/casts/cast.hpp"
#include "tessary/geometry/length.hpp"
#include "tessary/geometry/ratio.hpp"

namespace tessary::layout {

struct LengthOrRatio {
    bool is_ratio = false; // which of the two was given
    Length length;         // when !is_ratio
    Ratio ratio;           // when is_ratio

    friend bool operator==(const LengthOrRatio&, const LengthOrRatio&) = default;
};

} // namespace tessary::layout

namespace tessary::foundations {

template <>
struct Cast<layout::LengthOrRatio> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Length) || v.is(ValueKind::Ratio); }
    [[nodiscard]] static diag::HintedResult<layout::LengthOrRatio> cast(Value v)
    {
        if (v.is(ValueKind::Ratio))
            return layout::LengthOrRatio{true, {}, v.as_ratio()};
        return layout::LengthOrRatio{false, v.as_length(), {}};
    }
    [[nodiscard]] static CastSpec describe()
    {
        return cast_info_union(CastSpec::of_kind(ValueKind::Length), CastSpec::of_kind(ValueKind::Ratio));
    }
};

} // namespace tessary::foundations
