// element_styled.hpp - the styled element: a piece of content with the styles attached
// to it (what set rules and style operations leave on content).
//
// Styling content that is already styled adds to its list instead of nesting a second
// styled element; entries attached later stand in front of those attached earlier.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/styles/style_entry.hpp"
#include "tessary/foundations/styles/styles.hpp"

namespace tessary::foundations {

struct StyledElem {
    struct Fields {
        [[no_unique_address]] ByName by_name{};
        Content child;
        Styles styles;  // the latest attachment first
        static constexpr auto members = std::tuple{field<&Fields::child, "child">("The content.", FieldFlag::Positional | FieldFlag::Required),
                                                   field<&Fields::styles, "styles">("The styles.", FieldFlag::Positional | FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "Styled";
    static const FieldTableOf<Fields> fields;
    static const ElementTable table;
};

// The content with one more property: put in front of a styled content's list, else a
// new styled element of that one property around the content.
[[nodiscard]] Content content_styled(Content content, StyleProperty property);

// The content with the list attached: an empty list changes nothing; a styled content
// takes the entries in front of its own; any other content is wrapped in a new styled
// element (detached span).
[[nodiscard]] Content content_styled_with_map(Content content, Styles styles);
// The same, changing the caller's content in place.
void content_styled_with_map_in_place(Content& content, Styles styles);

[[nodiscard]] inline const Content& styled_child(const Content& styled) noexcept
{
    return content_fields<StyledElem>(styled).child;
}
[[nodiscard]] inline const Styles& styled_styles(const Content& styled) noexcept
{
    return content_fields<StyledElem>(styled).styles;
}

} // namespace tessary::foundations
