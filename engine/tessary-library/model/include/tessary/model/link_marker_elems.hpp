// link_marker_elems.hpp - the internal elements a shown link becomes: a direct link
// straight to a location, and the link marker that carries a link's alternative text
// around its body. Neither can be built by scripts; show rules may select them.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/values/location.hpp"
#include "tessary/model/outline_elem.hpp"

#include <optional>

namespace tessary::model {

struct DirectLinkElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Location loc;
        foundations::Content body;
        std::optional<foundations::Str> alt;
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::loc, "loc">("Where the link leads.", foundations::FieldFlag::Required),
            foundations::field<&Fields::body, "body">("The linked content.", foundations::FieldFlag::Required),
            foundations::field<&Fields::alt, "alt">("A description of where the link leads.")};
    };
    static constexpr std::string_view debug_name = "DirectLinkElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

struct LinkMarkerElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Content body;
        std::optional<foundations::Str> alt;
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::body, "body">("The linked content.", foundations::FieldFlag::Required),
            foundations::field<&Fields::alt, "alt">("A description of where the link leads.")};
    };
    static constexpr std::string_view debug_name = "LinkMarker";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// A link to `loc` around `body`, with the alternative text `alt` when there is one; the
// span is the body's.
[[nodiscard]] foundations::Content content_direct_link(foundations::Location loc, foundations::Content body,
                                                       std::optional<foundations::Str> alt);
[[nodiscard]] foundations::Content content_link_marker(foundations::Content body,
                                                       std::optional<foundations::Str> alt);

} // namespace tessary::model
