// small_routines.hpp - small rules other parts of the library call while they compare,
// match or convert values: modifier sets, type constructors, the `array` and `version`
// constructors' conversions, font-feature entries and the trace of table errors.
#pragma once

#include "tessary/diag/trace_errors.hpp"
#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/utils/eco_vec.hpp"

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

namespace tessary::foundations {

// Whether one of the dot-separated parts of `set` is exactly `modifier`; the empty set
// has no parts.
[[nodiscard]] bool modifier_set_contains(std::string_view set, std::string_view modifier) noexcept;

// The type's constructor as a function value with the detached span, or
// "type NAME does not have a constructor".
[[nodiscard]] diag::StrResult<Func> type_constructor_of(Type type);

// The argument of the `array` constructor: an array as it is (the same shared items),
// bytes as one integer per byte, a version as one integer per component.
[[nodiscard]] diag::HintedResult<Array> array_from_value(Value value);
[[nodiscard]] CastSpec array_from_value_describe();

// One positional argument of the `version` constructor: a component or a list of them.
using VersionPart = std::variant<std::uint32_t, std::vector<std::uint32_t>>;
// The parts in order, lists opened in place; nothing is dropped or changed.
[[nodiscard]] utils::EcoVec<std::uint32_t> version_components_flatten(std::span<const VersionPart> parts);

// An OpenType feature: the tag's four bytes with the first in the highest position.
struct FeatureSetting {
    std::uint32_t tag = 0;
    std::uint32_t value = 0;

    friend bool operator==(const FeatureSetting&, const FeatureSetting&) = default;
};
// One entry of a font-features dictionary. The value is cast first (an integer from 0 to
// 4294967295); the tag is the name's first four bytes padded with spaces, or four zero
// bytes for the empty name.
[[nodiscard]] diag::HintedResult<FeatureSetting> feature_entry_to_tag(std::string_view name, Value value);

// Errors raised while a table's cells resolve, and that did not arise inside the table's
// own source range, get a last trace point: shown "table" at the table's span.
template <typename T>
[[nodiscard]] diag::SourceResult<T> trace_table_errors(diag::SourceResult<T> result, syntax::Span span,
                                                       const diag::SpanResolver& resolver)
{
    return diag::trace_errors(std::move(result), [] { return diag::TraceEntry::show(diag::Text("table")); }, span,
                              resolver);
}

} // namespace tessary::foundations
