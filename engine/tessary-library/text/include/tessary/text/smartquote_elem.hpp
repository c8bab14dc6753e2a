// smartquote_elem.hpp - smartquote: a straight quote mark typed in markup.
//
// When the paragraph is laid out, each one becomes the opening or closing quote of the
// text's language, a prime or an apostrophe; here it only records whether it is double.
#pragma once

#include "tessary/foundations/element_record.hpp"

namespace tessary::text {

struct SmartQuoteElem {
    struct Fields {
        foundations::Settable<bool> double_;  // `"` rather than `'`
        static constexpr auto members = std::tuple{foundations::FieldMember{"double", &Fields::double_}};
    };
    static constexpr std::string_view debug_name = "SmartQuoteElem";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

// A quote mark; `is_double` for `"`.
[[nodiscard]] foundations::Content content_smartquote(bool is_double);

} // namespace tessary::text
