// box_elem.hpp - box: an inline-level container that joins the paragraph around it.
//
// It sizes its content (its width may take a fraction of the line's remaining space),
// shifts its baseline, paints a background with rounded corners, pads its content, grows
// its painted area without moving the line, and clips.
#pragma once

#include "tessary/foundations/content_or_none.hpp"
#include "tessary/foundations/corners_value.hpp"
#include "tessary/foundations/element_record.hpp"
#include "tessary/visualize/paint_field.hpp"
#include "tessary/geometry/rel.hpp"
#include "tessary/layout_types/sides_value.hpp"
#include "tessary/layout_types/sizing.hpp"
#include "tessary/visualize/stroke_sides.hpp"

namespace tessary::layout {

struct BoxElem {
    struct Fields {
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
        static constexpr auto members = std::tuple{
            foundations::FieldMember{"width", &Fields::width},   foundations::FieldMember{"height", &Fields::height},
            foundations::FieldMember{"baseline", &Fields::baseline}, foundations::FieldMember{"fill", &Fields::fill},
            foundations::FieldMember{"stroke", &Fields::stroke},
            foundations::FieldMember{"radius", &Fields::radius}, foundations::FieldMember{"inset", &Fields::inset},
            foundations::FieldMember{"outset", &Fields::outset}, foundations::FieldMember{"clip", &Fields::clip},
            foundations::FieldMember{"body", &Fields::body}};
    };
    static constexpr std::string_view debug_name = "BoxElem";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

// A box around `body`, its other fields unset.
[[nodiscard]] foundations::Content content_box(foundations::Content body);

} // namespace tessary::layout
