// dict_type.hpp - the dictionary type: its constructor and its methods.
#pragma once

#include "tessary/foundations/casts/cast.hpp"

#include <optional>
#include <string_view>

namespace tessary::foundations {

// The argument of the `dictionary` constructor: a module, whose bindings become the
// pairs in the scope's order. Any other value fails naming module.
struct ModuleToDict {
    Dictionary value;
};
template <>
struct Cast<ModuleToDict> {
    [[nodiscard]] static bool is(const Value& v) noexcept;
    [[nodiscard]] static diag::HintedResult<ModuleToDict> cast(Value v);
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Module); }
};

[[nodiscard]] const Scope& dict_scope();

// A method call whose receiver is a place holding a dictionary: "insert" and "remove"
// change the stored dictionary itself and then reject leftover arguments. None for the
// other methods, which the evaluator calls on a copy like any function.
[[nodiscard]] std::optional<diag::SourceResult<Value>> dict_call_on_place(Dictionary& place, std::string_view method,
                                                                          Arguments& args);
extern const FuncTable dict_constructor;

} // namespace tessary::foundations
