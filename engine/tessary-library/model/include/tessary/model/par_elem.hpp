// par_elem.hpp - par: one paragraph of inline content.
//
// Realization gathers text, spaces and other inline items into paragraphs; the
// paragraph's settable fields tell the inline layout how to set them.
#pragma once

#include "tessary/foundations/element_record.hpp"

namespace tessary::model {

struct ParElem {
    struct Fields {
        foundations::Settable<bool> justify;
        foundations::Content body;
        static constexpr auto members = std::tuple{foundations::FieldMember{"justify", &Fields::justify},
                                                   foundations::FieldMember{"body", &Fields::body}};
    };
    static constexpr std::string_view debug_name = "ParElem";
    // The ids of the fields that code outside the element reads.
    static constexpr std::uint8_t justify_field = 0;
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

// A paragraph around `body`, its settable fields unset.
[[nodiscard]] foundations::Content content_par(foundations::Content body);

} // namespace tessary::model
