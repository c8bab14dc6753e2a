// alignment.hpp - Alignment: where to place something along one axis or both.
//
// A horizontal component (start, left, center, right, end), a vertical one (top,
// horizon, bottom), or one of each. Start and end follow the text direction, so only
// the fixed components name a side.
#pragma once

#include "tessary/geometry/side.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessary::layout {

enum class HAlignment : std::uint8_t { Start, Left, Center, Right, End };
enum class VAlignment : std::uint8_t { Top, Horizon, Bottom };

[[nodiscard]] constexpr std::string_view halignment_name(HAlignment h) noexcept
{
    switch (h) {
    case HAlignment::Start: return "start";
    case HAlignment::Left: return "left";
    case HAlignment::Center: return "center";
    case HAlignment::Right: return "right";
    case HAlignment::End: return "end";
    }
    return "start";
}

[[nodiscard]] constexpr std::string_view valignment_name(VAlignment v) noexcept
{
    switch (v) {
    case VAlignment::Top: return "top";
    case VAlignment::Horizon: return "horizon";
    case VAlignment::Bottom: return "bottom";
    }
    return "top";
}

class Alignment {
public:
    [[nodiscard]] static constexpr Alignment horizontal(HAlignment h) noexcept { return Alignment(h, std::nullopt); }
    [[nodiscard]] static constexpr Alignment vertical(VAlignment v) noexcept { return Alignment(std::nullopt, v); }
    [[nodiscard]] static constexpr Alignment both(HAlignment h, VAlignment v) noexcept { return Alignment(h, v); }

    // The components; at least one of the two is present.
    [[nodiscard]] constexpr std::optional<HAlignment> x() const noexcept { return m_x; }
    [[nodiscard]] constexpr std::optional<VAlignment> y() const noexcept { return m_y; }

    // The side a lone fixed component names; none for start, end, center, horizon and
    // for alignments on both axes.
    [[nodiscard]] constexpr std::optional<Side> to_side() const noexcept
    {
        if (m_x && !m_y) {
            switch (*m_x) {
            case HAlignment::Left: return Side::Left;
            case HAlignment::Right: return Side::Right;
            default: return std::nullopt;
            }
        }
        if (m_y && !m_x) {
            switch (*m_y) {
            case VAlignment::Top: return Side::Top;
            case VAlignment::Bottom: return Side::Bottom;
            default: return std::nullopt;
            }
        }
        return std::nullopt;
    }

    // The code form: "left", "top", or "left + top" for both axes.
    [[nodiscard]] std::string repr() const
    {
        if (m_x && m_y)
            return std::string(halignment_name(*m_x)) + " + " + std::string(valignment_name(*m_y));
        return std::string(m_x ? halignment_name(*m_x) : valignment_name(*m_y));
    }

    friend constexpr bool operator==(const Alignment&, const Alignment&) = default;

private:
    constexpr Alignment(std::optional<HAlignment> x, std::optional<VAlignment> y) noexcept : m_x(x), m_y(y) {}
    std::optional<HAlignment> m_x;
    std::optional<VAlignment> m_y;
};

// A side as an alignment on its own axis.
[[nodiscard]] constexpr Alignment side_alignment(Side side) noexcept
{
    switch (side) {
    case Side::Left: return Alignment::horizontal(HAlignment::Left);
    case Side::Top: return Alignment::vertical(VAlignment::Top);
    case Side::Right: return Alignment::horizontal(HAlignment::Right);
    case Side::Bottom: return Alignment::vertical(VAlignment::Bottom);
    }
    return Alignment::horizontal(HAlignment::Left);
}

} // namespace tessary::layout
