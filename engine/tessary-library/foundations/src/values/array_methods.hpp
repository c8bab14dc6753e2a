// array_methods.hpp - what the files of the array type's methods share (private).
//
// The methods live in three files (access and mutation, transformations and folds,
// sorting); the type's scope in array_type.cpp binds their records in one fixed order.
#pragma once

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/calls/func.hpp"

#include <initializer_list>
#include <string_view>

namespace tessary::foundations::array_methods {

// --- parameter descriptions ---
[[nodiscard]] inline CastSpec array_spec() { return describe_of<Array>(); }
[[nodiscard]] inline CastSpec int_spec() { return CastSpec::of_kind(ValueKind::Int); }
[[nodiscard]] inline CastSpec bool_spec() { return CastSpec::of_kind(ValueKind::Bool); }
[[nodiscard]] inline CastSpec func_spec() { return CastSpec::of_kind(ValueKind::Function); }
[[nodiscard]] inline CastSpec any_spec() { return CastSpec::any_value(); }
[[nodiscard]] inline CastSpec dict_spec() { return CastSpec::of_kind(ValueKind::Dictionary); }
[[nodiscard]] inline CastSpec none_spec() { return CastSpec::of_kind(ValueKind::None); }
[[nodiscard]] inline CastSpec any_or_none_spec() { return cast_info_union(any_spec(), none_spec()); }
[[nodiscard]] inline CastSpec int_or_none_spec() { return cast_info_union(int_spec(), none_spec()); }
[[nodiscard]] inline Value none_default() { return Value(); }
[[nodiscard]] inline Value zero_default() { return Value(0); }
[[nodiscard]] inline Value one_default() { return Value(1); }
[[nodiscard]] inline Value false_default() { return Value(false); }

// A required positional parameter, an optional named one, and `self`.
[[nodiscard]] constexpr ParamSpec positional(std::string_view name, std::string_view docs, CastSpec (*input)())
{
    return ParamSpec{name, docs, input, nullptr, true, false, false, true, false};
}
[[nodiscard]] constexpr ParamSpec named(std::string_view name, std::string_view docs, CastSpec (*input)(),
                                        Value (*default_value)() = nullptr)
{
    return ParamSpec{name, docs, input, default_value, false, true, false, false, false};
}
inline constexpr ParamSpec self_param{"self", "", &array_spec, nullptr, true, false, false, true, false};

// --- reading the parameters ---

// A function parameter, positional and required, keeping the argument's span when the
// function value has none of its own (its calls report their failures there).
[[nodiscard]] diag::SourceResult<Func> expect_func(Arguments& args, std::string_view name);
// A named function parameter (`key`, `by`), with the same span rule.
[[nodiscard]] diag::SourceResult<std::optional<Func>> named_func(Arguments& args, std::string_view name);

// --- calling script functions on items ---

// Calls `func` with positional arguments, each at the function's span.
[[nodiscard]] diag::SourceResult<Value> call_function(const Func& func, EngineContext& engine,
                                                      std::initializer_list<Value> values);
// Calls a test function on an item; a result that is no boolean fails at the function.
[[nodiscard]] diag::SourceResult<bool> call_predicate(const Func& func, EngineContext& engine, Value item);

// The items of an array for a method that takes it by value: moved out when the buffer is
// unique, cloned otherwise.
[[nodiscard]] std::vector<Value> take_items(Array array);

// --- the method records, in the files that define them ---
// array_access.cpp
extern const FuncTable len_fn, first_fn, last_fn, at_fn, push_fn, pop_fn, insert_fn, remove_fn, slice_fn,
    contains_fn, find_fn, position_fn, enumerate_fn, rev_fn, flatten_fn, to_dict_fn;
// array_transform.cpp
extern const FuncTable filter_fn, map_fn, zip_fn, fold_fn, sum_fn, product_fn, any_fn, all_fn, split_fn, join_fn,
    intersperse_fn, chunks_fn, windows_fn, reduce_fn;
// array_sort.cpp
extern const FuncTable sorted_fn, dedup_fn;

} // namespace tessary::foundations::array_methods
