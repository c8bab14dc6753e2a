// float_text.hpp - shortest round-trip digits of a double (private helper).
#pragma once

#include <charconv>
#include <string>

namespace tessary::foundations::detail {

// The shortest digits that read back as `value`, in plain (fixed) or exponent notation.
inline std::string shortest(double value, std::chars_format format)
{
    char buf[400];  // fixed notation of the largest double needs 309 digits and a sign
    auto result = std::to_chars(buf, buf + sizeof buf, value, format);
    return std::string(buf, result.ptr);
}

} // namespace tessary::foundations::detail
