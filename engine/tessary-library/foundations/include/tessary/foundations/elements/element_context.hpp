// element_context.hpp - the context element: what a `context` expression evaluates to.
//
// It holds the expression's body as a function and runs it only when the element is
// shown, where its location and the styles in effect are known (its show rule belongs to
// the native show rules). Only the evaluator makes it.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"

namespace tessary::foundations {

struct ContextElem {
    struct Fields {
        [[no_unique_address]] ByName by_name{};
        Func func;  // internal: the element registers no fields
        static constexpr auto members = std::tuple{internal<&Fields::func, "func">()};
    };
    static constexpr std::string_view debug_name = "ContextElem";
    static const FieldTableOf<Fields> fields;
    static const ElementTable table;
};

// The content of a `context` expression whose body is `func` (detached).
[[nodiscard]] Content content_context(Func func);

} // namespace tessary::foundations
