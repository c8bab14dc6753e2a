// emphasis_elems.hpp - strong and emph: the two ways markup stresses a piece of text.
//
// `*text*` becomes a `strong` element and `_text_` an `emph` element, each holding its
// body. Strong emphasis carries a settable weight increase, `delta`.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"

namespace tessary::model {

struct StrongElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Settable<std::int64_t> delta;  // added to the font weight
        foundations::Content body;
        static constexpr auto members = std::tuple{
            // The weight a regular font gains: from 400 to 700.
            foundations::settable<&Fields::delta, "delta", [] { return std::int64_t{300}; }>(
                "The delta to apply on the font weight."),
            foundations::field<&Fields::body, "body">("The content to strongly emphasize.",
                                                      foundations::FieldFlag::Positional |
                                                          foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "StrongElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

struct EmphElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Content body;
        static constexpr auto members = std::tuple{foundations::field<&Fields::body, "body">(
            "The content to emphasize.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "EmphElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// The delta in force: the innermost set rule's, else 300.
[[nodiscard]] std::int64_t get_strong_delta(const foundations::StyleChain& styles);

// A `strong` element around `body`, its delta unset.
[[nodiscard]] foundations::Content content_strong(foundations::Content body);
// An `emph` element around `body`.
[[nodiscard]] foundations::Content content_emph(foundations::Content body);

} // namespace tessary::model
