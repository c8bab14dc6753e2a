// align_point_elem.hpp - align-point: where the lines of an equation line up (`&`).
//
// It holds no field, so every alignment point in math is a reference to one shared record.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"

namespace tessary::math {

struct AlignPointElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        static constexpr auto members = std::tuple<>{};
    };
    static constexpr std::string_view debug_name = "AlignPointElem";
    static const foundations::ElementTable table;
};

// A new reference to the one shared alignment point.
[[nodiscard]] foundations::Content shared_align_point();

} // namespace tessary::math
