// direction_value.hpp - directions as values of the type `direction`, its cast and the
// type's scope (the four constants and the methods scripts call on a direction).
//
// A direction is one byte of plain data and travels inline in a dynamic value.
#pragma once

#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/values/dyn_value.hpp"
#include "tessary/foundations/values/value.hpp"
#include "tessary/geometry/direction.hpp"

#include <optional>
#include <string>

namespace tessary::foundations {

class Scope;

[[nodiscard]] const TypeTable& direction_type() noexcept;
// In this order: `ltr`, `rtl`, `ttb`, `btt`, `from`, `to`, `axis`, `sign`, `start`, `end`, `inv`.
[[nodiscard]] const Scope& direction_scope();

[[nodiscard]] inline Value direction_value(layout::Direction direction)
{
    return Value(DynValue::of(direction));
}

// The direction a value holds; none for any other value.
[[nodiscard]] std::optional<layout::Direction> value_direction(const Value& value) noexcept;

template <>
struct DynTraits<layout::Direction> {
    [[nodiscard]] static const TypeTable& type() noexcept { return direction_type(); }
    static void repr(layout::Direction d, std::string& out) { out += layout::direction_name(d); }
    static void debug(layout::Direction d, std::string& out) { out += layout::direction_debug_name(d); }
    [[nodiscard]] static bool equal(layout::Direction a, layout::Direction b) noexcept { return a == b; }
    static void hash(layout::Direction d, platform::memo::SipHasher& hasher);
};

template <>
struct Cast<layout::Direction> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return value_direction(v).has_value(); }
    [[nodiscard]] static diag::HintedResult<layout::Direction> cast(Value v) { return *value_direction(v); }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_type(direction_type()); }
};

} // namespace tessary::foundations
