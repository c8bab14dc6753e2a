// alignment_add.hpp - the sum of two alignments: one per axis makes a 2D alignment.
#pragma once

#include "tessary/geometry/alignment.hpp"

#include <expected>
#include <string_view>

namespace tessary::layout {

// A horizontal and a vertical alignment, in either order, give both; every other pair
// fails with the message naming what could not be combined.
[[nodiscard]] constexpr std::expected<Alignment, std::string_view> alignment_add(Alignment a, Alignment b) noexcept
{
    const bool a_both = a.x() && a.y();
    const bool b_both = b.x() && b.y();
    if (a_both && b_both)
        return std::unexpected(std::string_view("cannot add two 2D alignments"));
    if (a_both || b_both) {
        const Alignment single = a_both ? b : a;
        return std::unexpected(single.x() ? std::string_view("cannot add a horizontal and a 2D alignment")
                                          : std::string_view("cannot add a vertical and a 2D alignment"));
    }
    if (a.x() && b.y())
        return Alignment::both(*a.x(), *b.y());
    if (a.y() && b.x())
        return Alignment::both(*b.x(), *a.y());
    return std::unexpected(a.x() ? std::string_view("cannot add two horizontal alignments")
                                 : std::string_view("cannot add two vertical alignments"));
}

} // namespace tessary::layout
