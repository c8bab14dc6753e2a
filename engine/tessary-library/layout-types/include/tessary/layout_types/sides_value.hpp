// sides_value.hpp - sides as script values: the cast from one value or a dictionary of
// side keys, the value read back, and the field traits of relative-length sides (insets,
// outsets), which fold side by side.
//
// A dictionary names sides with `left`, `top`, `right` and `bottom`, pairs with `x` and
// `y`, and the sides not named otherwise with `rest`; a side key wins over its pair key,
// a pair key over `rest`.
#pragma once

#include "tessary/foundations/values/dict_ops.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/geometry/rel.hpp"
#include "tessary/geometry/sides.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace tessary::layout {

// Relative-length sides, each unset or given: the insets and outsets of boxes and blocks.
using RelSides = Sides<std::optional<Rel>>;

inline constexpr std::array<std::string_view, 7> side_keys{"left", "top", "right", "bottom", "x", "y", "rest"};

namespace detail {

// The key taken out of the dictionary and cast with Inner's cast; none when absent.
template <typename Inner>
[[nodiscard]] diag::HintedResult<std::optional<Inner>> take_side(foundations::Dictionary& dict, std::string_view key)
{
    if (!dict.contains(key))
        return std::optional<Inner>();
    foundations::Value value = *foundations::dict_extract(dict, key);
    return std::optional<Inner>(TESSARY_TRY(foundations::cast_value<Inner>(std::move(value))));
}

template <typename T>
[[nodiscard]] std::optional<T> either(std::optional<T> first, const std::optional<T>& second)
{
    return first ? std::move(first) : second;
}

[[nodiscard]] inline diag::HintedString unexpected_keys(const foundations::Dictionary& dict,
                                                        std::optional<std::span<const std::string_view>> valid)
{
    return diag::HintedString(foundations::dict_finish(dict, valid).error());
}

} // namespace detail

// Four sides of Inner from one value for all of them or a dictionary of side keys. The
// caller has checked that the value is a dictionary or one that Inner accepts.
template <typename Inner>
[[nodiscard]] diag::HintedResult<Sides<std::optional<Inner>>> cast_sides(foundations::Value v)
{
    using foundations::ValueKind;
    if (v.is(ValueKind::Dictionary)) {
        foundations::Dictionary dict = v.as_dict();
        if (dict.empty())
            return Sides<std::optional<Inner>>{};
        bool any_side_key = false;
        for (std::string_view key : side_keys)
            any_side_key = any_side_key || dict.contains(key);
        if (any_side_key) {
            auto rest = TESSARY_TRY(detail::take_side<Inner>(dict, "rest"));
            auto x = detail::either(TESSARY_TRY(detail::take_side<Inner>(dict, "x")), rest);
            auto y = detail::either(TESSARY_TRY(detail::take_side<Inner>(dict, "y")), rest);
            Sides<std::optional<Inner>> sides;
            sides.left = detail::either(TESSARY_TRY(detail::take_side<Inner>(dict, "left")), x);
            sides.top = detail::either(TESSARY_TRY(detail::take_side<Inner>(dict, "top")), y);
            sides.right = detail::either(TESSARY_TRY(detail::take_side<Inner>(dict, "right")), x);
            sides.bottom = detail::either(TESSARY_TRY(detail::take_side<Inner>(dict, "bottom")), y);
            if (!dict.empty())
                return std::unexpected(detail::unexpected_keys(dict, side_keys));
            return sides;
        }
        // A dictionary without side keys may still be one value for every side (a stroke
        // given as a dictionary).
        if (!foundations::Cast<Inner>::is(v))
            return std::unexpected(detail::unexpected_keys(dict, std::nullopt));
    }
    Inner all = TESSARY_TRY(foundations::Cast<Inner>::cast(std::move(v)));
    return Sides<std::optional<Inner>>::splat(std::optional<Inner>(std::move(all)));
}

// One value when all four sides are set and equal; else a dictionary of the set sides.
template <typename Inner, typename ToValue>
[[nodiscard]] foundations::Value sides_into_value(const Sides<std::optional<Inner>>& sides, ToValue&& to_value)
{
    if (sides.left && sides.is_uniform())
        return to_value(*sides.left);
    foundations::Dictionary out;
    const std::pair<std::string_view, const std::optional<Inner>*> entries[] = {
        {"left", &sides.left}, {"top", &sides.top}, {"right", &sides.right}, {"bottom", &sides.bottom}};
    for (const auto& [key, side] : entries)
        if (*side)
            out.insert(foundations::Str(key), to_value(**side));
    return foundations::Value(std::move(out));
}

// "Sides::splat(m)" when all four members are equal; else the structure form.
template <typename T, typename Debug>
void sides_debug(std::string& out, const Sides<T>& sides, Debug&& debug)
{
    if (sides.is_uniform()) {
        out += "Sides::splat(";
        debug(out, sides.left);
        out += ')';
        return;
    }
    const std::pair<std::string_view, const T*> entries[] = {
        {"left", &sides.left}, {"top", &sides.top}, {"right", &sides.right}, {"bottom", &sides.bottom}};
    out += "Sides { ";
    for (std::size_t i = 0; i < 4; ++i) {
        out += i == 0 ? "" : ", ";
        out += entries[i].first;
        out += ": ";
        debug(out, *entries[i].second);
    }
    out += " }";
}

} // namespace tessary::layout

namespace tessary::foundations {

template <>
struct FieldTraits<layout::RelSides> {
    using Side = std::optional<layout::Rel>;
    [[nodiscard]] static Value to_value(const layout::RelSides& s)
    {
        return layout::sides_into_value(s, [](layout::Rel r) { return Value(r); });
    }
    [[nodiscard]] static bool equal(const layout::RelSides& a, const layout::RelSides& b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, const layout::RelSides& s)
    {
        for (const Side* side : {&s.left, &s.top, &s.right, &s.bottom})
            FieldTraits<Side>::hash(h, *side);
    }
    static void debug(std::string& out, const layout::RelSides& s)
    {
        layout::sides_debug(out, s, [](std::string& o, const Side& side) { FieldTraits<Side>::debug(o, side); });
    }
    [[nodiscard]] static CastSpec describe()
    {
        return cast_info_union(Cast<layout::Rel>::describe(), CastSpec::of_kind(ValueKind::Dictionary));
    }
};

template <>
struct Cast<layout::RelSides> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return Cast<layout::Rel>::is(v) || v.is(ValueKind::Dictionary);
    }
    [[nodiscard]] static diag::HintedResult<layout::RelSides> cast(Value v)
    {
        return layout::cast_sides<layout::Rel>(std::move(v));
    }
    [[nodiscard]] static CastSpec describe() { return FieldTraits<layout::RelSides>::describe(); }
};

template <>
struct FieldFold<layout::RelSides> {
    [[nodiscard]] static layout::RelSides fold(layout::RelSides inner, layout::RelSides outer)
    {
        return layout::sides_fold(std::move(inner), std::move(outer));
    }
};

} // namespace tessary::foundations
