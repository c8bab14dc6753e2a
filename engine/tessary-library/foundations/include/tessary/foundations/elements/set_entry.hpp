// set_entry.hpp - the pieces an element's set entry is made of.
//
// A set entry reads the settable arguments of a set rule and turns each one given into a
// style property of its field, in the order the entry reads them. Each field reads the
// argument of its own name with the field's cast, so a wrong value fails with the cast's
// message at that argument.
#pragma once

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/styles/style_entry.hpp"
#include "tessary/foundations/styles/styles.hpp"

namespace tessary::foundations {

// Reads the named argument `Name` as T and, when it was given, adds the property of E's
// field `Name` to `styles`.
template <typename E, typename T, FieldName Name>
[[nodiscard]] diag::SourceResult<void> set_named_field(Arguments& args, Styles& styles)
{
    std::optional<T> given = TESSARY_TRY(args.named<T>(Name.view()));
    if (given)
        styles.push(StyleProperty::make(E::table, field_id<E, Name>, std::move(*given)));
    return {};
}

} // namespace tessary::foundations
