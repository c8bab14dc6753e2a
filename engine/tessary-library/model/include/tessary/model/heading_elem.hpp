// heading_elem.hpp - heading: a section title with its depth and numbering.
//
// `== Title` becomes a heading of depth 2 holding "Title". The numbering is settable, so
// `set heading(numbering: "1.")` numbers every heading that follows. Headings are
// located, so queries find them and the heading counter counts them.
#pragma once

#include "tessary/foundations/element_record.hpp"
#include "tessary/model/numbering_setting.hpp"

namespace tessary::model {

struct HeadingElem {
    struct Fields {
        foundations::Settable<std::int64_t> depth;  // nesting below the offset, at least 1
        foundations::Settable<NumberingSetting> numbering;
        foundations::Content body;
        static constexpr auto members = std::tuple{foundations::FieldMember{"depth", &Fields::depth},
                                                   foundations::FieldMember{"numbering", &Fields::numbering},
                                                   foundations::FieldMember{"body", &Fields::body}};
    };
    static constexpr std::string_view debug_name = "HeadingElem";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

// The level at which a heading steps the heading counter: its depth when it is
// numbered; none, no change, when it is not.
[[nodiscard]] std::optional<std::size_t> heading_counter_level(const foundations::Content& heading);

// A heading of `depth` around `body`, its other fields unset.
[[nodiscard]] foundations::Content content_heading(std::int64_t depth, foundations::Content body);

} // namespace tessary::model
