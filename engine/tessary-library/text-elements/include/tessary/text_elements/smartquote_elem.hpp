// smartquote_elem.hpp - smartquote: a straight quote mark typed in markup.
//
// When the paragraph is laid out, each one becomes the opening or closing quote of the
// text's language (smart_quotes_lang.hpp), a prime or an apostrophe, or stays straight
// where `enabled` is false.
#pragma once

#include "tessary/foundations/element_record.hpp"
#include "tessary/text_elements/smart_quote_set.hpp"

namespace tessary::text {

struct SmartQuoteElem {
    struct Fields {
        foundations::Settable<bool> double_;      // `"` rather than `'`
        foundations::Settable<bool> enabled;      // false: the mark stays straight
        foundations::Settable<bool> alternative;  // the language's alternative marks
        foundations::Settable<foundations::Smart<SmartQuoteDict>> quotes;  // custom marks
        static constexpr auto members = std::tuple{
            foundations::FieldMember{"double", &Fields::double_},
            foundations::FieldMember{"enabled", &Fields::enabled},
            foundations::FieldMember{"alternative", &Fields::alternative},
            foundations::FieldMember{"quotes", &Fields::quotes},
        };
    };
    static constexpr std::string_view debug_name = "SmartQuoteElem";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

// A quote mark; `is_double` for `"`.
[[nodiscard]] foundations::Content content_smartquote(bool is_double);

// The custom marks of the style chain alone; auto when no rule gives any.
[[nodiscard]] const foundations::Smart<SmartQuoteDict>& get_smartquote_quotes(const foundations::StyleChain& styles);

} // namespace tessary::text
