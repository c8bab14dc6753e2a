// sizing.hpp - Sizing: a container's or a track's size: auto, a relative length, or a
// fraction of the space that is left.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/geometry/fr.hpp"
#include "tessary/geometry/rel.hpp"

#include <variant>

namespace tessary::layout {

struct SizingAuto {
    friend constexpr bool operator==(SizingAuto, SizingAuto) noexcept = default;
};

struct Sizing {
    std::variant<SizingAuto, Rel, Fr> size;

    [[nodiscard]] bool is_auto() const noexcept { return std::holds_alternative<SizingAuto>(size); }
    friend bool operator==(const Sizing&, const Sizing&) = default;
};

} // namespace tessary::layout

namespace tessary::foundations {

// A relative length reads back as a relative length, also when one of its parts is zero.
template <>
struct FieldTraits<layout::Sizing> {
    [[nodiscard]] static Value to_value(const layout::Sizing& s);
    [[nodiscard]] static bool equal(const layout::Sizing& a, const layout::Sizing& b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, const layout::Sizing& s);
    static void debug(std::string& out, const layout::Sizing& s);
    [[nodiscard]] static CastSpec describe()
    {
        return cast_info_union({CastSpec::of_kind(ValueKind::Auto), CastSpec::of_kind(ValueKind::Relative),
                                CastSpec::of_kind(ValueKind::Fraction)});
    }
};

template <>
struct Cast<layout::Sizing> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return v.is(ValueKind::Auto) || v.is(ValueKind::Fraction) || Cast<layout::Rel>::is(v);
    }
    [[nodiscard]] static diag::HintedResult<layout::Sizing> cast(Value v)
    {
        if (v.is(ValueKind::Auto))
            return layout::Sizing{layout::SizingAuto{}};
        if (v.is(ValueKind::Fraction))
            return layout::Sizing{v.as_fraction()};
        return layout::Sizing{TESSARY_TRY(Cast<layout::Rel>::cast(std::move(v)))};
    }
    [[nodiscard]] static CastSpec describe() { return FieldTraits<layout::Sizing>::describe(); }
};

} // namespace tessary::foundations
