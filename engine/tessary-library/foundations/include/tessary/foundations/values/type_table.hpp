// type_table.hpp - TypeTable: the static record of a registered value type.
//
// Records are compared by identity. A type's scope (its methods and constants) is built
// once, on first use, by whichever thread asks first.
#pragma once

#include "tessary/foundations/values/value_kind.hpp"

#include <string_view>

namespace tessary::foundations {

class Scope;
struct FuncTable;

struct TypeTable {
    std::string_view name;       // short name, as in code: "int"
    std::string_view long_name;  // as in messages: "integer"
    std::string_view title;      // as in documentation: "Integer"
    std::string_view docs;
    const FuncTable* constructor = nullptr;   // none for types that cannot be built by a call
    const Scope& (*scope)() = nullptr;        // none for types without methods yet
};

// The record of a plain kind (not Dyn).
[[nodiscard]] const TypeTable& kind_type(ValueKind kind) noexcept;

// The kinds whose methods live in a library above this one (color, gradient, tiling):
// that library fills in the documentation, constructor and scope of the kind's record
// once, before anything is evaluated (when the standard library is built). Until then
// the record has its names only.
void complete_kind_type(ValueKind kind, std::string_view docs, const FuncTable* constructor, const Scope& (*scope)());

// A scope with no bindings, for types whose scope is empty.
[[nodiscard]] const Scope& empty_scope();

} // namespace tessary::foundations
