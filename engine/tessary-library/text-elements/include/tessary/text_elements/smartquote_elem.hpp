// smartquote_elem.hpp - smartquote: a straight quote mark typed in markup.
//
// When the paragraph is laid out, each one becomes the opening or closing quote of the
// text's language (smart_quotes_lang.hpp), a prime or an apostrophe, or stays straight
// where `enabled` is false.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/values/smart_quote.hpp"
#include "tessary/text_elements/smart_quote_set.hpp"

#include <optional>
#include <string>

namespace tessary::text {

struct SmartQuoteElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Settable<bool> double_;      // `"` rather than `'`
        foundations::Settable<bool> enabled;      // false: the mark stays straight
        foundations::Settable<bool> alternative;  // the language's alternative marks
        foundations::Settable<foundations::Smart<SmartQuoteDict>> quotes;  // custom marks
        static constexpr auto members = std::tuple{
            foundations::settable<&Fields::double_, "double", []() -> bool { return true; }>(
                "Whether this should be a double quote."),
            foundations::settable<&Fields::enabled, "enabled", []() -> bool { return true; }>(
                "Whether smart quotes are enabled. To disable smartness for a single quote, you can also escape it with a "
        "backslash."),
            foundations::settable<&Fields::alternative, "alternative", []() -> bool { return false; }>(
                "Whether to use alternative quotes. Does nothing for languages that don't have alternative quotes, or if "
        "explicit quotes were set."),
            foundations::settable<&Fields::quotes, "quotes", [] { return foundations::Smart<SmartQuoteDict>{}; }>(
                "The quotes to use: a string or an array of two for the double quotes, or a dictionary of `double` and "
        "`single`. `auto` takes them from the language and region.")};
    };
    static constexpr std::string_view debug_name = "SmartQuoteElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// A quote mark; `is_double` for `"`.
[[nodiscard]] foundations::Content content_smartquote(bool is_double);

// The custom marks of the style chain alone; auto when no rule gives any.
[[nodiscard]] const foundations::Smart<SmartQuoteDict>& get_smartquote_quotes(const foundations::StyleChain& styles);

// The text a quote mark stands for after `previous` (none at the start of the text): the
// straight mark when `enabled` is false, else the mark the quote chooser picks from the
// marks in force (the element's own `quotes`, the style chain's, else the language's),
// which opens or closes a quote on the stack.
[[nodiscard]] std::string smartquote_text(const foundations::Content& quote, const foundations::StyleChain& styles,
                                          foundations::QuoteStack& stack, std::optional<char32_t> previous);

} // namespace tessary::text
