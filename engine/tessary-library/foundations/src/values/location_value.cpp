// location_value.cpp - the location type's values, record and text forms.
#include "tessary/foundations/values/location_value.hpp"

#include "tessary/foundations/values/dyn_value.hpp"
#include "tessary/foundations/calls/scope.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <fmt/format.h>

#include <atomic>

namespace tessary::foundations {

namespace {

// Lets a Location travel as a dynamic value of the language. location_value wraps one and
// value_to_location takes it out again, while DynTraits supplies the type table, text forms,
// equality and hash for the wrapped form. The type's scope comes from a function that
// location_type_provide_scope stores here; until then the scope is empty.
std::atomic<const Scope& (*)()> location_scope_source{nullptr};

const Scope& location_scope()
{
    const auto source = location_scope_source.load(std::memory_order_acquire);
    return source != nullptr ? source() : empty_scope();
}

} // namespace

void location_type_provide_scope(const Scope& (*scope)()) noexcept
{
    location_scope_source.store(scope, std::memory_order_release);
}

// The table keeps the address of location_scope and not a scope, so a source provided after the
// table was built can still take effect.
const TypeTable& location_type() noexcept
{
    static const TypeTable table{
        "location", "location", "Location",
        "Identifies an element in the document.\n\nA location uniquely identifies an element in the document and "
        "lets you access its absolute position on the pages.",
        nullptr, &location_scope};
    return table;
}

template <>
struct DynTraits<Location> {
    [[nodiscard]] static const TypeTable& type() noexcept { return location_type(); }
    static void repr(Location location, std::string& out) { out += location_repr(location); }
    static void debug(Location location, std::string& out) { out += location_debug(location); }
    [[nodiscard]] static bool equal(Location a, Location b) noexcept { return a == b; }
    // Both halves are written, in a fixed order, so equal locations give equal hashes.
    static void hash(Location location, platform::memo::SipHasher& hasher)
    {
        hasher.write_u64(location.low);
        hasher.write_u64(location.high);
    }
};

Value location_value(Location location) { return Value(DynValue::of(location)); }

std::optional<Location> value_to_location(const Value& value) noexcept
{
    if (!value.is(ValueKind::Dyn))
        return std::nullopt;
    // A dynamic value may hold some other type; the pointer is then null and the result is empty.
    const Location* location = value.as_dyn().get<Location>();
    return location != nullptr ? std::optional(*location) : std::nullopt;
}

std::string location_repr(Location) { return ".."; }

// Shows the low 16 bits only, so different locations can print alike: a low half of 0x12345 gives
// `Location(9029)`.
std::string location_debug(Location location) { return fmt::format("Location({})", location.low & 0xffff); }

std::string location_debug_detailed(Location location)
{
    // The halves form one 128-bit number, which is turned into digits by hand below: high 1 and
    // low 0 give 18446744073709551616.
    unsigned __int128 n = (static_cast<unsigned __int128>(location.high) << 64) | location.low;
    std::string digits;
    // The body runs before the test so that zero still yields the digit 0. Digits come out lowest
    // first, hence the insertion at the front.
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(n % 10)));
        n /= 10;
    } while (n != 0);
    return "Location(" + digits + ")";
}

} // namespace tessary::foundations
