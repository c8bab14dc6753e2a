// box_elem.hpp - box: an inline-level container that joins the paragraph around it.
//
// It sizes its content (its width may take a fraction of the line's remaining space),
// shifts its baseline, paints a background with rounded corners, pads its content, grows
// its painted area without moving the line, and clips.
#pragma once

#include "tessary/foundations/content/content_or_none.hpp"
#include "tessary/foundations/values/corners_value.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/visualize/paint_field.hpp"
#include "tessary/geometry/rel.hpp"
#include "tessary/layout_types/sides_value.hpp"
#include "tessary/layout_types/sizing.hpp"
#include "tessary/visualize/stroke_sides.hpp"

namespace tessary::layout {

// Declares the data an inline box carries; laying it out and painting it are not done here. Fields
// stores the values of one box, and members ties each value to the name scripts use, a default and
// a help text. Apart from the by_name marker, the stored fields are Settable, so a box can leave
// one unset, which is a different state from holding the default value. The tables fields and
// table are declarations here and need one definition in a source file.
struct BoxElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        // Sizing, not Smart<Rel>, because the width can be a fraction as well as auto or a
        // relative length; the height below cannot. BlockElem has these two types the other way
        // round, so code that serves both must not swap or merge them.
        foundations::Settable<Sizing> width;
        foundations::Settable<foundations::Smart<Rel>> height;
        foundations::Settable<Rel> baseline;
        foundations::Settable<std::optional<visualize::Paint>> fill;
        foundations::Settable<StrokeSides> stroke;
        foundations::Settable<foundations::CornerRadii> radius;
        foundations::Settable<RelSides> inset;
        foundations::Settable<RelSides> outset;
        foundations::Settable<bool> clip;
        foundations::Settable<foundations::ContentOrNone> body;
        // Entries refer to their storage by member pointer, so a new field needs both a member
        // above and an entry here. Body is the one positional entry and is not Required, so a box
        // with no content is valid.
        static constexpr auto members = std::tuple{
            foundations::settable<&Fields::width, "width", [] { return Sizing{SizingAuto{}}; }>("The width of the box."),
            foundations::settable<&Fields::height, "height", [] { return foundations::Smart<Rel>{}; }>(
                "The height of the box."),
            foundations::settable<&Fields::baseline, "baseline", [] { return Rel{}; }>(
                "An amount to shift the box's baseline by."),
            foundations::settable<&Fields::fill, "fill", [] { return std::optional<visualize::Paint>{}; }>(
                "The box's background color."),
            foundations::settable<&Fields::stroke, "stroke", [] { return StrokeSides{}; }>(
                "How to stroke the box's sides."),
            foundations::settable<&Fields::radius, "radius", [] { return foundations::CornerRadii{}; }>(
                "How much to round the box's corners."),
            foundations::settable<&Fields::inset, "inset", [] { return RelSides{}; }>(
                "How much to pad the box's content."),
            foundations::settable<&Fields::outset, "outset", [] { return RelSides{}; }>(
                "How much to expand the box's size without affecting the layout."),
            foundations::settable<&Fields::clip, "clip", []() -> bool { return false; }>(
                "Whether to clip the content inside the box."),
            foundations::settable<&Fields::body, "body", [] { return foundations::ContentOrNone{}; }>(
                "The contents of the box.", foundations::FieldFlag::Positional)};
    };
    static constexpr std::string_view debug_name = "BoxElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// A box around `body`, its other fields unset.
[[nodiscard]] foundations::Content content_box(foundations::Content body);

} // namespace tessary::layout
