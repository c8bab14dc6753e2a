// time_values.hpp - short builders of datetimes for the datetime and pattern tests.
#pragma once

#include "tessary/foundations/values/datetime.hpp"
#include "tessary/foundations/calls/scope.hpp"

#include <string>
#include <vector>

namespace tessary::foundations::testing {

inline Datetime date(std::int32_t y, unsigned m, unsigned d) { return Datetime::of_date(*calendar_date(y, m, d)); }

inline Datetime time(std::uint8_t h, std::uint8_t m, std::uint8_t s, std::uint32_t ns = 0)
{
    return Datetime::of_time(ClockTime{h, m, s, ns});
}

inline Datetime both(std::int32_t y, unsigned mo, unsigned d, std::uint8_t h, std::uint8_t mi, std::uint8_t s,
                     std::uint32_t ns = 0)
{
    return Datetime::of_both(*calendar_date(y, mo, d), ClockTime{h, mi, s, ns});
}

// The names of a scope in binding order.
inline std::vector<std::string> scope_names(const Scope& scope)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < scope.size(); ++i)
        names.push_back(scope.name_at(i).str());
    return names;
}

} // namespace tessary::foundations::testing
