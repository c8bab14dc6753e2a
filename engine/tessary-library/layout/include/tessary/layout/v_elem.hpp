// v_elem.hpp - v: vertical spacing in a flow of blocks.
//
// Weak spacing collapses at the start and end of a flow and next to other weak spacing.
// The attach flag, never given by markup, is read by the flow layout.
#pragma once

#include "tessary/layout/h_elem.hpp"

namespace tessary::layout {

struct VElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        Spacing amount;
        foundations::Settable<bool> weak;
        foundations::Settable<bool> attach;  // no field name: the engine sets it
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::amount, "amount">(
                "How much spacing to insert.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::settable<&Fields::weak, "weak", []() -> bool { return false; }>(
                "Whether the spacing collapses at the start or end of a flow and next to other weak spacing."),
            // Every set rule of v gives it, so that none is empty.
            foundations::hidden<&Fields::attach, "attach", []() -> bool { return false; }>()};
    };
    static constexpr std::string_view debug_name = "VElem";
    static constexpr std::uint8_t weak_field = 1;
    static constexpr std::uint8_t attach_field = 2;
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// Vertical spacing of `amount`, weak when `weak` says so (unset: read from the styles).
[[nodiscard]] foundations::Content content_v(Spacing amount, std::optional<bool> weak = std::nullopt);

} // namespace tessary::layout
