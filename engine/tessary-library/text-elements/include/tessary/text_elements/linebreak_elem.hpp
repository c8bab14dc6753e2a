// linebreak_elem.hpp - linebreak: ends the current line without ending the paragraph.
//
// A backslash at the end of a markup line gives one; having no field set, every markup
// line break is a reference to one shared record.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"

namespace tessary::text {

struct LinebreakElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Settable<bool> justify;  // whether the line before is justified
        static constexpr auto members = std::tuple{
            foundations::settable<&Fields::justify, "justify", []() -> bool { return false; }>(
                "Whether to justify the line before the break.")};
    };
    static constexpr std::string_view debug_name = "LinebreakElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// A new reference to the one shared line break, `justify` unset.
[[nodiscard]] foundations::Content shared_linebreak();

} // namespace tessary::text
