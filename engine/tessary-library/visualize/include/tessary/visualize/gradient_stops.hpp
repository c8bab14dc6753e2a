// gradient_stops.hpp - the stops of a gradient repeated along its length, optionally
// mirrored on every second repetition.
//
// The gradient's `repeat` method has already refused zero repetitions; the number of
// stops made is checked against the cap of every array operation before anything is
// made, so a large count fails instead of exhausting memory.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/values/limits.hpp"

#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tessary::visualize {

template <typename Color>
struct GradientStop {
    Color color;
    double offset = 0;  // 0 to 1 along the gradient
    friend bool operator==(const GradientStop&, const GradientStop&) = default;
};

// Repetition r (from 0) puts every stop (c, t) at (r + t) / n; with `mirror`, the odd
// repetitions put them at (r + 1 - t) / n in reverse order. An offset that comes out as
// NaN is 0. Fails with "cannot repeat this gradient N times" when the stops would pass
// the array cap.
template <typename Color>
[[nodiscard]] diag::StrResult<std::vector<GradientStop<Color>>> gradient_repeat_stops(
    std::span<const GradientStop<Color>> stops, std::uint64_t repetitions, bool mirror)
{
    if (stops.empty())
        return std::vector<GradientStop<Color>>();
    if (repetitions > foundations::max_array_len / stops.size())
        return std::unexpected(utils::SharedText("cannot repeat this gradient " + std::to_string(repetitions) + " times"));
    std::vector<GradientStop<Color>> out;
    out.reserve(stops.size() * repetitions);
    auto n = static_cast<double>(repetitions);
    auto place = [](double offset) { return std::isnan(offset) ? 0.0 : offset; };
    for (std::uint64_t r = 0; r < repetitions; ++r) {
        auto rd = static_cast<double>(r);
        if (mirror && r % 2 == 1) {
            for (auto it = stops.rbegin(); it != stops.rend(); ++it)
                out.push_back({it->color, place((rd + 1 - it->offset) / n)});
            continue;
        }
        for (const GradientStop<Color>& stop : stops)
            out.push_back({stop.color, place((rd + stop.offset) / n)});
    }
    return out;
}

// The stops without each one that equals its predecessor in colour and offset.
template <typename Color>
[[nodiscard]] std::vector<GradientStop<Color>> gradient_stops_without_repeats(std::vector<GradientStop<Color>> stops)
{
    std::vector<GradientStop<Color>> out;
    out.reserve(stops.size());
    for (GradientStop<Color>& stop : stops)
        if (out.empty() || !(out.back() == stop))
            out.push_back(std::move(stop));
    return out;
}

} // namespace tessary::visualize
