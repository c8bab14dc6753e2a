// place_elem.hpp - place: content put at a position in its parent container, overlaid
// (aligned and drawn over the container, taking no space) or floating (moved to the top
// or bottom of the parent, displacing the content in the flow).
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/casts/named_choice.hpp"
#include "tessary/layout/align_elem.hpp"
#include "tessary/geometry/length.hpp"
#include "tessary/geometry/rel.hpp"

namespace tessary::layout {

// What placed content is relative to: the current column, or the parent of the columns.
enum class PlacementScope : std::uint8_t { Column, Parent };

struct PlaceElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Settable<foundations::Smart<Alignment>> alignment;
        foundations::Settable<PlacementScope> scope;
        foundations::Settable<bool> float_;
        foundations::Settable<Length> clearance;
        foundations::Settable<Rel> dx;
        foundations::Settable<Rel> dy;
        foundations::Content body;
        static constexpr auto members = std::tuple{
            foundations::settable<&Fields::alignment, "alignment",
                                  [] { return foundations::Smart<Alignment>(Alignment::horizontal(HAlignment::Start)); }>(
                "Relative to which position in the parent container to place the content.",
                foundations::FieldFlag::Positional),
            foundations::settable<&Fields::scope, "scope", []() -> PlacementScope { return PlacementScope::Column; }>(
                "Relative to which containing scope something is placed."),
            foundations::settable<&Fields::float_, "float", []() -> bool { return false; }>(
                "Whether the placed content floats to the top or bottom of its parent."),
            foundations::settable<&Fields::clearance, "clearance", 
                []() -> Length { return Length{AbsLength(), Em(1.5)}; }>(
                "The spacing between floating content and the other content."),
            foundations::settable<&Fields::dx, "dx", []() -> Rel { return Rel{}; }>(
                "The horizontal displacement of the placed content."),
            foundations::settable<&Fields::dy, "dy", []() -> Rel { return Rel{}; }>(
                "The vertical displacement of the placed content."),
            foundations::field<&Fields::body, "body">(
                "The content to place.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "PlaceElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// The combination of float, scope and alignment (as resolved through the styles) that
// the flow layout accepts; else the message and hint it reports at the element.
[[nodiscard]] diag::HintedResult<void> place_check(bool floating, PlacementScope scope,
                                                   foundations::Smart<Alignment> alignment);

} // namespace tessary::layout

namespace tessary::foundations {

template <>
struct ChoiceTable<layout::PlacementScope> {
    static constexpr std::array<Choice<layout::PlacementScope>, 2> choices{{
        {"column", "Place into the current column.", layout::PlacementScope::Column},
        {"parent", "Place relative to the parent, letting the content span over all columns.",
         layout::PlacementScope::Parent},
    }};
};

template <>
struct FieldTraits<layout::PlacementScope> {
    [[nodiscard]] static Value to_value(layout::PlacementScope s) { return Value(Str(choice_name(s))); }
    [[nodiscard]] static bool equal(layout::PlacementScope a, layout::PlacementScope b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, layout::PlacementScope s) { h.write_u8(static_cast<std::uint8_t>(s)); }
    static void debug(std::string& out, layout::PlacementScope s)
    {
        out += s == layout::PlacementScope::Column ? "Column" : "Parent";
    }
    [[nodiscard]] static CastSpec describe() { return Cast<layout::PlacementScope>::describe(); }
};

} // namespace tessary::foundations
