// args.cpp - the texts that describe a JSON argument of the wrong type or value.
#include "folvane/lib/args.hpp"

#include <fmt/format.h>

namespace folvane::lib {

// Scalars are named with their value, so 5 gives integer `5`; arrays and objects are named by kind
// alone, whatever they hold.
std::string describe_json(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return fmt::format("boolean `{}`", value.get<bool>());
    case Json::value_t::number_integer:
        return fmt::format("integer `{}`", value.get<std::int64_t>());
    // Read as unsigned, since 9223372036854775808, one above INT64_MAX, would come out negative
    // through the signed case.
    case Json::value_t::number_unsigned:
        return fmt::format("integer `{}`", value.get<std::uint64_t>());
    case Json::value_t::number_float:
        return fmt::format("floating point `{}`", value.get<double>());
    // dump() adds the quotes and escapes the text, so an inner quote cannot end it early.
    case Json::value_t::string:
        return fmt::format("string {}", value.dump());
    case Json::value_t::array:
        return "sequence";
    case Json::value_t::object:
        return "map";
    case Json::value_t::binary:
    case Json::value_t::discarded:
        break;
    }
    return "unknown value";
}

std::string invalid_type(const Json& value, std::string_view expected)
{
    return fmt::format("invalid type: {}, expected {}", describe_json(value), expected);
}

// For a value of the right kind but out of range, such as -1 where a u64 is expected.
std::string invalid_value(const Json& value, std::string_view expected)
{
    return fmt::format("invalid value: {}, expected {}", describe_json(value), expected);
}

} // namespace folvane::lib
