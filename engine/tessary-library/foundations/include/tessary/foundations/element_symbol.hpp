// element_symbol.hpp - the symbol element: one character of markup that came from a
// symbol value, holding the symbol's current text.
#pragma once

#include "tessary/foundations/element_record.hpp"

namespace tessary::foundations {

struct SymbolElem {
    struct Fields {
        Str text;
        static constexpr auto members = std::tuple{FieldMember{"text", &Fields::text}};
    };
    static constexpr std::string_view debug_name = "SymbolElem";
    static const FieldTableEntry fields[];
    static const ElementTable table;
};

// A symbol element holding `text`.
[[nodiscard]] Content content_symbol(Str text);

} // namespace tessary::foundations
