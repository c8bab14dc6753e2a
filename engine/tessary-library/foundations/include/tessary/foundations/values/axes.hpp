// axes.hpp - Axes<T>: a pair of values for the x and the y axis, written as an array.
#pragma once

#include "tessary/foundations/casts/cast.hpp"

namespace tessary::foundations {

// Converts a two-item script array into an x and y pair, casting each item to T by T's own
// conversion.
template <typename T>
struct Axes {
    T x;
    T y;

    friend bool operator==(const Axes&, const Axes&) = default;
};

template <typename T>
struct Cast<Axes<T>> {
    // Tests the kind only: an array of three items passes here and then fails in cast with the
    // two-item message.
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Array); }
    [[nodiscard]] static diag::HintedResult<Axes<T>> cast(Value v)
    {
        const Array& array = v.as_array();
        if (array.size() != 2)
            return std::unexpected(diag::HintedString(
                "array must contain exactly two items",
                {"the first item determines the value for the X axis and the second item the value for the Y axis"}));
        // x is converted first, so when both items are bad the error returned is the one for x.
        T x = TESSARY_TRY(cast_value<T>(array.items()[0]));
        T y = TESSARY_TRY(cast_value<T>(array.items()[1]));
        return Axes<T>{std::move(x), std::move(y)};
    }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Array); }
};

} // namespace tessary::foundations
