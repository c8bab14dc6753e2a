// align_elem.hpp - align: its body placed at an alignment within the space it has.
#pragma once

#include "tessary/foundations/values/alignment_value.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/geometry/alignment_fold.hpp"

namespace tessary::layout {

struct AlignElem {
    struct Fields {
        // The attribute lets this marker share storage with another member if its type is empty.
        [[no_unique_address]] foundations::ByName by_name{};
        // Unlike `body`, this may be left out of a call; the value then comes from set rules or
        // the default.
        foundations::Settable<Alignment> alignment;
        foundations::Content body;
        // The default names both axes, so a fold that ends with it leaves neither one open.
        static constexpr auto members = std::tuple{
            foundations::settable<&Fields::alignment, "alignment", 
                []() -> Alignment { return Alignment::both(HAlignment::Start, VAlignment::Top); }>(
                "The alignment along both axes.", foundations::FieldFlag::Positional),
            foundations::field<&Fields::body, "body">(
                "The content to align.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "AlignElem";
    // The position of `alignment` in `members`; reordering that tuple means changing this number
    // too.
    static constexpr std::uint8_t alignment_field = 0;
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

} // namespace tessary::layout

namespace tessary::foundations {

// Each operation is passed on to the traits of alignment values, so a field hashes, prints and
// casts just as the value does.
template <>
struct FieldTraits<layout::Alignment> {
    [[nodiscard]] static Value to_value(layout::Alignment a) { return alignment_value(a); }
    [[nodiscard]] static bool equal(layout::Alignment a, layout::Alignment b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, layout::Alignment a) { DynTraits<layout::Alignment>::hash(a, h); }
    static void debug(std::string& out, layout::Alignment a) { DynTraits<layout::Alignment>::debug(a, out); }
    [[nodiscard]] static CastSpec describe() { return Cast<layout::Alignment>::describe(); }
};

// Alignments fold per axis: the inner value's components win over the outer one's.
template <>
struct FieldFold<layout::Alignment> {
    // The order of arguments matters: inner `right` over outer `left + bottom` gives `right +
    // bottom`, while swapping them would give `left + bottom`.
    [[nodiscard]] static layout::Alignment fold(layout::Alignment inner, layout::Alignment outer)
    {
        return layout::alignment_fold(inner, outer);
    }
};

} // namespace tessary::foundations
