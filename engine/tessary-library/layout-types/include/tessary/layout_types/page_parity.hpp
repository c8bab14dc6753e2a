// page_parity.hpp - PageParity: whether a page break moves on to an even or an odd page.
#pragma once

#include "tessary/foundations/casts/named_choice.hpp"

#include <array>
#include <cstdint>

namespace tessary::layout {

enum class PageParity : std::uint8_t { Even, Odd };

} // namespace tessary::layout

namespace tessary::foundations {

template <>
struct ChoiceTable<layout::PageParity> {
    static constexpr std::array<Choice<layout::PageParity>, 2> choices{{
        {"even", "Next page will be an even page.", layout::PageParity::Even},
        {"odd", "Next page will be an odd page.", layout::PageParity::Odd},
    }};
};

} // namespace tessary::foundations
