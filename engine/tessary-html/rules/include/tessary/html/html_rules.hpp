// html_rules.hpp - the HTML target's show rules and its entries of the routine table.
//
// For the HTML target the rules turn the library's elements into html.elem nodes (tags,
// attributes, bodies); a rule may also give other library elements (a link, a
// superscript, a citation) whose own rules turn them into HTML in turn. The one paged rule
// registered here shows an html.frame's body unchanged.
#pragma once

#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/styles/native_rules.hpp"
#include "tessary/geometry/color.hpp"

namespace tessary::html {

// Registers the 37 HTML rules and the paged rule of html.frame.
void register_html_rules(foundations::NativeRuleTable& table);

// A "span" whose style gives the colour, around the content.
[[nodiscard]] foundations::Content html_styled_span(foundations::Content content, visualize::Color color);

// The internal element that stands for the end notes of an HTML document: the HTML
// document writer puts it at the end of the body, and its rule lists every footnote.
struct FootnoteContainerElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        static constexpr auto members = std::tuple<>{};
    };
    static constexpr std::string_view debug_name = "FootnoteContainer";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

[[nodiscard]] foundations::Content content_footnote_container();

} // namespace tessary::html
