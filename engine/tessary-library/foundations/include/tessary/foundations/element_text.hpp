// element_text.hpp - the text element: one run of characters.
//
// The record holds the string alone. How text looks is decided by settable properties
// that live only in style lists; the element's table lists only the string so far.
#pragma once

#include "tessary/foundations/element_record.hpp"

namespace tessary::foundations {

struct TextElem {
    struct Fields {
        Str text;
        static constexpr auto members = std::tuple{FieldMember{"text", &Fields::text}};
    };
    static constexpr std::string_view debug_name = "TextElem";
    static const FieldTableEntry fields[];
    static const ElementTable table;
};

// A text element holding `text`.
[[nodiscard]] Content content_text(Str text);

} // namespace tessary::foundations
