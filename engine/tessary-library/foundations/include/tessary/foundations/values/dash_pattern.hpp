// dash_pattern.hpp - DashPattern: how a stroke is dashed, and its cast from a value.
//
// A pattern is given as one of ten names ("dotted", "dash-dotted", ...), as an array of
// dash lengths, or as a dictionary with that array and a phase. A dash length is a length
// or "dot", the width of the stroke's own line.
//
// The pattern is generic over the length type of the stroke that uses it, which provides
// `L::from_pt(double)`, a zero default and a Cast<L>. Checks run in a fixed order: a
// dictionary with a bad "array" fails on it before "phase" or extra keys are looked at,
// and a bad "phase" fails before extra keys are reported.
#pragma once

#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/values/dict_ops.hpp"

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace tessary::foundations {

// The width of the stroke's line, written "dot".
struct LineWidth {
    friend bool operator==(LineWidth, LineWidth) = default;
};

template <typename L>
struct DashLength {
    std::optional<L> length;  // none: LineWidth

    [[nodiscard]] static DashLength line_width() { return {}; }
    [[nodiscard]] bool is_line_width() const noexcept { return !length.has_value(); }
    friend bool operator==(const DashLength&, const DashLength&) = default;
};

template <typename L>
struct DashPattern {
    std::vector<DashLength<L>> array;
    L phase{};

    friend bool operator==(const DashPattern&, const DashPattern&) = default;
};

namespace detail {

// One named pattern: its dash lengths in points, none standing for "dot".
struct NamedDashPattern {
    std::string_view name;
    std::array<std::optional<double>, 4> lengths;
    std::size_t count;
};

[[nodiscard]] std::span<const NamedDashPattern> named_dash_patterns() noexcept;
[[nodiscard]] const NamedDashPattern* find_named_dash_pattern(std::string_view name) noexcept;
// "dot", then the length type.
[[nodiscard]] CastSpec dash_length_input_info(CastSpec length);

} // namespace detail

// The ten names as values, in their table order, then array, then dictionary.
[[nodiscard]] CastSpec dash_pattern_input_info();

// A dash length: "dot" (exactly these three characters) or a length.
template <typename L>
[[nodiscard]] diag::HintedResult<DashLength<L>> dash_length_from_value(Value value)
{
    if (value.is(ValueKind::Str) && value.as_str().view() == "dot")
        return DashLength<L>::line_width();
    if (Cast<L>::is(value)) {
        L length = TESSARY_TRY(Cast<L>::cast(std::move(value)));
        return DashLength<L>{std::move(length)};
    }
    return std::unexpected(cast_info_error(detail::dash_length_input_info(Cast<L>::describe()), value));
}

template <typename L>
[[nodiscard]] diag::HintedResult<std::vector<DashLength<L>>> dash_lengths_from_array(const Array& items)
{
    std::vector<DashLength<L>> out;
    out.reserve(items.size());
    for (const Value& item : items.items())
        out.push_back(TESSARY_TRY(dash_length_from_value<L>(item)));
    return out;
}

template <typename L>
[[nodiscard]] diag::HintedResult<DashPattern<L>> dash_pattern_from_value(Value value)
{
    if (value.is(ValueKind::Str)) {
        if (const auto* named = detail::find_named_dash_pattern(value.as_str().view())) {
            DashPattern<L> pattern;
            for (std::size_t i = 0; i < named->count; ++i) {
                const auto& pt = named->lengths[i];
                pattern.array.push_back(pt ? DashLength<L>{L::from_pt(*pt)} : DashLength<L>::line_width());
            }
            return pattern;
        }
    } else if (value.is(ValueKind::Array)) {
        auto lengths = TESSARY_TRY(dash_lengths_from_array<L>(value.as_array()));
        return DashPattern<L>{std::move(lengths), L{}};
    } else if (value.is(ValueKind::Dictionary)) {
        // Keys are taken out of the conversion's own copy; the caller's value is untouched.
        Dictionary dict = value.as_dict();
        Value array = TESSARY_TRY(dict_extract(dict, "array"));
        if (!array.is(ValueKind::Array))
            return std::unexpected(cast_info_error(CastSpec::of_kind(ValueKind::Array), array));
        DashPattern<L> pattern;
        pattern.array = TESSARY_TRY(dash_lengths_from_array<L>(array.as_array()));
        if (auto phase = dict_extract(dict, "phase")) {
            if (!Cast<L>::is(*phase))
                return std::unexpected(cast_info_error(Cast<L>::describe(), *phase));
            pattern.phase = TESSARY_TRY(Cast<L>::cast(std::move(*phase)));
        }
        static constexpr std::string_view valid[] = {"array", "phase"};
        TESSARY_TRY(dict_finish(dict, valid));
        return pattern;
    }
    return std::unexpected(cast_info_error(dash_pattern_input_info(), value));
}

// The cast of a `dash` parameter: a pattern name, an array or a dictionary go to
// dash_pattern_from_value; a string that names no pattern is left to the description.
template <typename L>
struct Cast<DashPattern<L>> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        if (v.is(ValueKind::Str))
            return detail::find_named_dash_pattern(v.as_str().view()) != nullptr;
        return v.is(ValueKind::Array) || v.is(ValueKind::Dictionary);
    }
    [[nodiscard]] static diag::HintedResult<DashPattern<L>> cast(Value v)
    {
        return dash_pattern_from_value<L>(std::move(v));
    }
    [[nodiscard]] static CastSpec describe() { return dash_pattern_input_info(); }
};

} // namespace tessary::foundations
