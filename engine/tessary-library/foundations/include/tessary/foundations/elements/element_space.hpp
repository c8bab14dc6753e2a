// element_space.hpp - the space and paragraph-break elements, which hold no fields.
//
// Having no fields, one paragraph break serves every use: shared_parbreak hands out
// references to one record built on first use.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"

namespace tessary::foundations {

struct SpaceElem {
    struct Fields {
        [[no_unique_address]] ByName by_name{};
        static constexpr auto members = std::tuple<>{};
    };
    static constexpr std::string_view debug_name = "Space";
    static const FieldTableOf<Fields> fields;
    static const ElementTable table;
};

struct ParbreakElem {
    struct Fields {
        [[no_unique_address]] ByName by_name{};
        static constexpr auto members = std::tuple<>{};
    };
    static constexpr std::string_view debug_name = "Parbreak";
    static const FieldTableOf<Fields> fields;
    static const ElementTable table;
};

// The representation of a space: "[ ]".
[[nodiscard]] std::string space_repr(const Content& space);

// New references to the one shared space and the one shared paragraph break.
[[nodiscard]] Content shared_space();
[[nodiscard]] Content shared_parbreak();

} // namespace tessary::foundations
