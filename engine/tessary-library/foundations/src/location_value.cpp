// location_value.cpp - the location type's values, record and text forms.
#include "tessary/foundations/location_value.hpp"

#include "tessary/foundations/scope.hpp"

#include <fmt/format.h>

#include <memory>

namespace tessary::foundations {

namespace {

// Carries a Location through the script value system and gives its text forms. location_value
// stores it in a shared constant payload, whose repr and debug calls go to the free functions
// below, and value_to_location reverses the wrapping.
class LocationPayload final : public DynPayload {
public:
    explicit LocationPayload(Location location) noexcept : m_location(location) {}
    [[nodiscard]] Location location() const noexcept { return m_location; }
    [[nodiscard]] const TypeTable& type() const noexcept override { return location_type(); }
    [[nodiscard]] std::string repr() const override { return location_repr(m_location); }
    [[nodiscard]] std::optional<std::string> debug() const override { return location_debug(m_location); }
    [[nodiscard]] bool equal(const DynPayload& other) const noexcept override
    {
        // Payloads of another class give a null pointer here and so compare unequal.
        const auto* o = dynamic_cast<const LocationPayload*>(&other);
        return o != nullptr && o->m_location == m_location;
    }
    void hash(platform::memo::SipHasher& hasher) const override
    {
        // The order of the two halves is part of the hash, so swapping low and high gives a
        // different input.
        hasher.write_u64(m_location.low);
        hasher.write_u64(m_location.high);
    }

private:
    Location m_location;
};

} // namespace

const TypeTable& location_type() noexcept
{
    static const TypeTable table{
        "location", "location", "Location",
        "Identifies an element in the document.\n\nA location uniquely identifies an element in the document and "
        "lets you access its absolute position on the pages.",
        nullptr, &empty_scope};
    return table;
}

Value location_value(Location location)
{
    return Value(DynValue(std::make_shared<const LocationPayload>(location)));
}

// Gives nullopt both for a value that is not Dyn and for a Dyn value with another payload.
std::optional<Location> value_to_location(const Value& value) noexcept
{
    if (!value.is(ValueKind::Dyn))
        return std::nullopt;
    const auto* payload = value.as_dyn().downcast<LocationPayload>();
    if (payload == nullptr)
        return std::nullopt;
    return payload->location();
}

std::string location_repr(Location) { return ".."; }

// Shows only the low 16 bits, so different locations can print alike: a low half of 0x12345 gives
// 0x2345, printed as Location(9029).
std::string location_debug(Location location) { return fmt::format("Location({})", location.low & 0xffff); }

std::string location_debug_detailed(Location location)
{
    // Joins the halves into one 128-bit number: high 1 and low 0 give 18446744073709551616.
    unsigned __int128 n = (static_cast<unsigned __int128>(location.high) << 64) | location.low;
    std::string digits;
    // Digits come out last first, so each goes to the front. The body runs before the test so that
    // zero prints as 0 and not as an empty string.
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(n % 10)));
        n /= 10;
    } while (n != 0);
    return "Location(" + digits + ")";
}

} // namespace tessary::foundations
