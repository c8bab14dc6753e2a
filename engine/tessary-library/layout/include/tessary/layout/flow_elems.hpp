// flow_elems.hpp - the small elements that carry data for the flow and its layouters:
// colbreak (a column break), pad (space around a body, per side), columns (a body in
// equally wide columns) and repeat (a body repeated to fill the space).
#pragma once

#include "tessary/foundations/element_record.hpp"
#include "tessary/geometry/length.hpp"
#include "tessary/geometry/rel.hpp"

namespace tessary::layout {

struct ColbreakElem {
    struct Fields {
        foundations::Settable<bool> weak;
        static constexpr auto members = std::tuple{foundations::FieldMember{"weak", &Fields::weak}};
    };
    static constexpr std::string_view debug_name = "ColbreakElem";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

struct PadElem {
    struct Fields {
        foundations::Settable<Rel> left;
        foundations::Settable<Rel> top;
        foundations::Settable<Rel> right;
        foundations::Settable<Rel> bottom;
        foundations::Content body;
        static constexpr auto members = std::tuple{
            foundations::FieldMember{"left", &Fields::left}, foundations::FieldMember{"top", &Fields::top},
            foundations::FieldMember{"right", &Fields::right}, foundations::FieldMember{"bottom", &Fields::bottom},
            foundations::FieldMember{"body", &Fields::body}};
    };
    static constexpr std::string_view debug_name = "PadElem";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

struct ColumnsElem {
    struct Fields {
        foundations::Settable<std::int64_t> count;  // at least one
        foundations::Settable<Rel> gutter;
        foundations::Content body;
        static constexpr auto members = std::tuple{foundations::FieldMember{"count", &Fields::count},
                                                   foundations::FieldMember{"gutter", &Fields::gutter},
                                                   foundations::FieldMember{"body", &Fields::body}};
    };
    static constexpr std::string_view debug_name = "ColumnsElem";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

struct RepeatElem {
    struct Fields {
        foundations::Content body;
        foundations::Settable<Length> gap;
        foundations::Settable<bool> justify;
        static constexpr auto members = std::tuple{foundations::FieldMember{"body", &Fields::body},
                                                   foundations::FieldMember{"gap", &Fields::gap},
                                                   foundations::FieldMember{"justify", &Fields::justify}};
    };
    static constexpr std::string_view debug_name = "RepeatElem";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

} // namespace tessary::layout
