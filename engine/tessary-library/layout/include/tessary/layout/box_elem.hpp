// box_elem.hpp - box: an inline-level container that joins the paragraph around it.
#pragma once

#include "tessary/foundations/content_or_none.hpp"
#include "tessary/foundations/element_record.hpp"
#include "tessary/layout/rel.hpp"

namespace tessary::layout {

struct BoxElem {
    struct Fields {
        foundations::Settable<Rel> baseline;
        foundations::Settable<bool> clip;
        foundations::Settable<foundations::ContentOrNone> body;
        static constexpr auto members = std::tuple{foundations::FieldMember{"baseline", &Fields::baseline},
                                                   foundations::FieldMember{"clip", &Fields::clip},
                                                   foundations::FieldMember{"body", &Fields::body}};
    };
    static constexpr std::string_view debug_name = "BoxElem";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

// A box around `body`, its other fields unset.
[[nodiscard]] foundations::Content content_box(foundations::Content body);

} // namespace tessary::layout
