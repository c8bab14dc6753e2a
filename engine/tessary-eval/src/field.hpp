// field.hpp - reading a named member of a value: `a.b`.
//
// One lookup serves every kind of value: a modifier applied to a symbol, a component
// of a version, a field of content, an entry of a dictionary, the definitions of a
// function's, a type's or a module's scope, and the few fields of lengths, relative
// lengths and alignments. The warning forms report deprecated definitions into the
// engine's sink at the field's span; the silent forms probe without any warning (the
// hints of a failed method call use them). A failure is a plain message that the
// caller places at the field's span. The value read from never changes.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/values/value.hpp"
#include "tessary/syntax/span.hpp"

#include <string>
#include <string_view>

namespace tessary::foundations {
struct Binding;
struct EngineContext;
struct TypeTable;
} // namespace tessary::foundations

namespace tessary::eval {

using foundations::Value;

[[nodiscard]] diag::StrResult<Value> value_field(const Value& value, std::string_view field,
                                                 foundations::EngineContext& engine, syntax::Span span);
[[nodiscard]] diag::StrResult<Value> value_field_silent(const Value& value, std::string_view field);

// The binding of a function's definition scope (followed through applied arguments):
// "cannot access fields on user-defined functions" for closures and plugins, "function
// `f` does not contain field `x`" for a missing name.
[[nodiscard]] diag::StrResult<const foundations::Binding*> func_field(const foundations::Func& func,
                                                                      std::string_view field,
                                                                      foundations::EngineContext& engine,
                                                                      syntax::Span span);
[[nodiscard]] diag::StrResult<const foundations::Binding*> func_field_silent(const foundations::Func& func,
                                                                             std::string_view field);

// The binding of a type's scope: "type integer does not contain field `x`".
[[nodiscard]] diag::StrResult<const foundations::Binding*> type_field(const foundations::TypeTable& type,
                                                                      std::string_view field,
                                                                      foundations::EngineContext& engine,
                                                                      syntax::Span span);
[[nodiscard]] diag::StrResult<const foundations::Binding*> type_field_silent(const foundations::TypeTable& type,
                                                                             std::string_view field);

// The fields of the kinds without a lookup of their own: a length's `em` and `abs`, a
// relative length's `ratio` and `length`, an alignment's `x` and `y`; "cannot access
// fields on type {}" for kinds without fields.
[[nodiscard]] diag::StrResult<Value> other_value_field(const Value& value, std::string_view field);

} // namespace tessary::eval
