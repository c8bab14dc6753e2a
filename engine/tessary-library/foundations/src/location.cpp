// location.cpp - locations as script values.
#include "tessary/foundations/location.hpp"

#include "tessary/foundations/scope.hpp"
#include "tessary/foundations/value.hpp"

#include <memory>

namespace tessary::foundations {

namespace {

// Wraps a Location as a dynamic script value and gets it back out. location_value puts the
// location in a shared, constant payload, and value_to_location returns it only when the value
// holds such a payload. The payload reports location_type() as its type.
class LocationPayload final : public DynPayload {
public:
    explicit LocationPayload(Location location) : m_location(location) {}

    [[nodiscard]] const TypeTable& type() const noexcept override { return location_type(); }
    [[nodiscard]] std::string repr() const override { return "location(..)"; }
    [[nodiscard]] bool equal(const DynPayload& other) const noexcept override
    {
        return static_cast<const LocationPayload&>(other).m_location == m_location;
    }
    void hash(platform::memo::SipHasher& h) const override
    {
        // Both halves are hashed because equality compares the whole location; equal locations
        // must give equal hashes.
        h.write_u64(m_location.low);
        h.write_u64(m_location.high);
    }
    [[nodiscard]] Location location() const noexcept { return m_location; }

private:
    Location m_location;
};

} // namespace

// The table is a local static, built on the first call, so every call returns the same object.
const TypeTable& location_type() noexcept
{
    // The methods page, position and page-numbering join with introspection.
    static const TypeTable table{"location", "location", "Location", "Identifies an element in the document.",
                                 nullptr, &empty_scope};
    return table;
}

Value location_value(Location location)
{
    return Value(DynValue(std::make_shared<const LocationPayload>(location)));
}

std::optional<Location> value_to_location(const Value& value) noexcept
{
    // The kind is tested first because as_dyn() is meant for Dyn values only.
    if (!value.is(ValueKind::Dyn))
        return std::nullopt;
    if (const auto* payload = value.as_dyn().downcast<LocationPayload>())
        return payload->location();
    return std::nullopt;
}

} // namespace tessary::foundations
