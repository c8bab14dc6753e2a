// alignment_value.hpp - alignments as values of the type `alignment`, and the casts that
// take them: to an alignment, to one axis's alignment, to an outer one, and to a side.
//
// An alignment is two bytes of plain data and travels inline in a dynamic value.
#pragma once

#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/values/dyn_value.hpp"
#include "tessary/foundations/values/value.hpp"
#include "tessary/geometry/alignment.hpp"

#include <optional>
#include <string>

namespace tessary::foundations {

[[nodiscard]] const TypeTable& alignment_type() noexcept;

[[nodiscard]] inline Value alignment_value(layout::Alignment alignment)
{
    return Value(DynValue::of(alignment));
}

// The alignment a value holds; none for any other value.
[[nodiscard]] std::optional<layout::Alignment> value_alignment(const Value& value) noexcept;

// The methods `inv` and `axis`.
[[nodiscard]] const Scope& alignment_scope();
// Start and end, left and right, top and bottom swapped; center and horizon stay.
[[nodiscard]] layout::Alignment alignment_inv(layout::Alignment alignment) noexcept;
// The fields `x` and `y`: the horizontal or vertical component as an alignment, none when
// there is none; any other name fails with "alignment does not contain field \"name\"".
[[nodiscard]] diag::StrResult<Value> alignment_field(layout::Alignment alignment, std::string_view name);

template <>
struct DynTraits<layout::Alignment> {
    [[nodiscard]] static const TypeTable& type() noexcept { return alignment_type(); }
    static void repr(layout::Alignment alignment, std::string& out) { out += alignment.repr(); }
    static void debug(layout::Alignment alignment, std::string& out);
    [[nodiscard]] static bool equal(layout::Alignment a, layout::Alignment b) noexcept { return a == b; }
    static void hash(layout::Alignment alignment, platform::memo::SipHasher& hasher);
};

template <>
struct Cast<layout::Alignment> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return value_alignment(v).has_value(); }
    [[nodiscard]] static diag::HintedResult<layout::Alignment> cast(Value v) { return *value_alignment(v); }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_type(alignment_type()); }
};

// The restricted alignments: only a value holding an alignment is taken (a string "left"
// is not); one of the wrong kind fails with the list of the accepted ones.
struct OuterHAlignment {
    layout::HAlignment value;  // start, left, right or end
};
struct OuterVAlignment {
    layout::VAlignment value;  // top or bottom
};

[[nodiscard]] diag::HintedResult<layout::HAlignment> alignment_to_horizontal(layout::Alignment alignment);
[[nodiscard]] diag::HintedResult<layout::VAlignment> alignment_to_vertical(layout::Alignment alignment);
[[nodiscard]] diag::HintedResult<OuterHAlignment> alignment_to_outer_horizontal(layout::Alignment alignment);
[[nodiscard]] diag::HintedResult<OuterVAlignment> alignment_to_outer_vertical(layout::Alignment alignment);

template <typename T, diag::HintedResult<T> (*Narrow)(layout::Alignment)>
struct RestrictedAlignmentCast {
    [[nodiscard]] static bool is(const Value& v) noexcept { return value_alignment(v).has_value(); }
    [[nodiscard]] static diag::HintedResult<T> cast(Value v) { return Narrow(*value_alignment(v)); }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_type(alignment_type()); }
};

template <>
struct Cast<layout::HAlignment> : RestrictedAlignmentCast<layout::HAlignment, &alignment_to_horizontal> {};
template <>
struct Cast<layout::VAlignment> : RestrictedAlignmentCast<layout::VAlignment, &alignment_to_vertical> {};
template <>
struct Cast<OuterHAlignment> : RestrictedAlignmentCast<OuterHAlignment, &alignment_to_outer_horizontal> {};
template <>
struct Cast<OuterVAlignment> : RestrictedAlignmentCast<OuterVAlignment, &alignment_to_outer_vertical> {};

// A side is written as the alignment of that side; every other alignment is refused.
template <>
struct Cast<layout::Side> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return value_alignment(v).has_value(); }
    [[nodiscard]] static diag::HintedResult<layout::Side> cast(Value v)
    {
        if (auto side = value_alignment(v)->to_side())
            return *side;
        return std::unexpected(diag::HintedString("cannot convert this alignment to a side"));
    }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_type(alignment_type()); }
};

} // namespace tessary::foundations
