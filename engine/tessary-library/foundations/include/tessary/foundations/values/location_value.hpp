// location_value.hpp - locations as script values, and their two text forms.
//
// A location travels as a dynamic value of the type `location`. Scripts never see its
// number: its text form is "..". The debug form shows the low 16 bits of the identity,
// enough to tell locations apart in an internal message.
#pragma once

#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/values/location.hpp"

#include <string>

namespace tessary::foundations {

class Scope;

// The registered type "location", whose values carry one Location.
[[nodiscard]] const TypeTable& location_type() noexcept;
// The methods of a location ask the layout index, which lies above foundations: the
// library that defines them hands their scope in when it is built. Until then, and
// after `nullptr`, the type's scope is empty.
void location_type_provide_scope(const Scope& (*scope)()) noexcept;
// A location as a script value (a dynamic value of the type "location").
[[nodiscard]] Value location_value(Location location);
// The location a value holds; none for values of other types.
[[nodiscard]] std::optional<Location> value_to_location(const Value& value) noexcept;

// "..".
[[nodiscard]] std::string location_repr(Location location);
// "Location(1234)": the low 16 bits in decimal.
[[nodiscard]] std::string location_debug(Location location);
// "Location(...)": the whole 128-bit identity in decimal.
[[nodiscard]] std::string location_debug_detailed(Location location);

template <>
struct Cast<Location> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return value_to_location(v).has_value(); }
    [[nodiscard]] static diag::HintedResult<Location> cast(Value v) { return *value_to_location(v); }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_type(location_type()); }
};

} // namespace tessary::foundations
