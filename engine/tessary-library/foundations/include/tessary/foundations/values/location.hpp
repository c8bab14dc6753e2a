// location.hpp - Location: the identity of an element in the laid-out document.
//
// Realization gives every locatable element one when it first meets it; layout and
// introspection find the element again by it. It is a 128-bit hash of where the element
// was met (its content hash and how often that hash occurred before), so it is stable
// from one layout round to the next. Plain data: copied bit for bit.
#pragma once

#include <compare>
#include <cstdint>

namespace tessary::foundations {

struct Location {
    std::uint64_t low = 0;   // first half of the 128-bit identity
    std::uint64_t high = 0;  // second half

    friend constexpr bool operator==(const Location&, const Location&) = default;
    friend constexpr auto operator<=>(const Location&, const Location&) = default;
};

} // namespace tessary::foundations

#include <optional>

namespace tessary::foundations {

// The location as a script value, its type and its text forms: location_value.hpp.

} // namespace tessary::foundations

#include <optional>

namespace tessary::foundations {

class Value;
struct TypeTable;

// The registered type "location", whose values carry one Location.
[[nodiscard]] const TypeTable& location_type() noexcept;

// A location as a script value (a dynamic value of the type "location").
[[nodiscard]] Value location_value(Location location);

// The location a value holds; none for values of other types.
[[nodiscard]] std::optional<Location> value_to_location(const Value& value) noexcept;

} // namespace tessary::foundations
