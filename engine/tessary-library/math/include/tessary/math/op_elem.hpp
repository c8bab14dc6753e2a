// op_elem.hpp - op: an operator written as upright text, such as a function name.
//
// `limits` asks math layout to put the operator's attachments above and below it in
// display equations, as for `lim` and `max`.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"

namespace tessary::math {

struct OpElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Content text;
        foundations::Settable<bool> limits;
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::text, "text">(
                "The operator's text.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::settable<&Fields::limits, "limits", [] { return false; }>(
                "Whether the operator should show attachments as limits in display mode.")};
    };
    static constexpr std::string_view debug_name = "OpElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// An operator of `text` whose limits are set: the predefined operators of the module.
[[nodiscard]] foundations::Content content_op(foundations::Content text, bool limits);
[[nodiscard]] bool get_op_limits(const foundations::Content& op, const foundations::StyleChain& styles);

} // namespace tessary::math
