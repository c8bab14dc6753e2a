// direction_value.hpp - directions as values of the type `direction`, its cast and the
// type's scope (the four constants and the methods scripts call on a direction).
#pragma once

#include "tessary/foundations/cast.hpp"
#include "tessary/foundations/value.hpp"
#include "tessary/layout/direction.hpp"

#include <optional>

namespace tessary::foundations {
class Scope;
}

namespace tessary::layout {

[[nodiscard]] const foundations::TypeTable& direction_type() noexcept;
// In this order: `ltr`, `rtl`, `ttb`, `btt`, `from`, `to`, `axis`, `sign`, `start`, `end`, `inv`.
[[nodiscard]] const foundations::Scope& direction_scope();

[[nodiscard]] foundations::Value direction_value(Direction direction);
// The direction a value holds; none for any other value.
[[nodiscard]] std::optional<Direction> value_direction(const foundations::Value& value) noexcept;

} // namespace tessary::layout

namespace tessary::foundations {

template <>
struct Cast<layout::Direction> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return layout::value_direction(v).has_value(); }
    [[nodiscard]] static diag::HintedResult<layout::Direction> cast(Value v) { return *layout::value_direction(v); }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_type(layout::direction_type()); }
};

} // namespace tessary::foundations
