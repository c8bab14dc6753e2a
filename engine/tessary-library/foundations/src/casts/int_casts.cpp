// int_casts.cpp - the byte rule of array-to-bytes conversion.
#include "tessary/foundations/casts/int_casts.hpp"

namespace tessary::foundations {

// Converts one array item to a byte, with separate errors for a non-integer and for an integer
// outside 0 to 255, so 256 is refused and not wrapped to 0.
diag::HintedResult<std::uint8_t> byte_from_value(const Value& item)
{
    if (!item.is(ValueKind::Int))
        return std::unexpected(cast_mismatch<std::int64_t>(item));
    std::int64_t i = item.as_int();
    if (i < 0 || i > 255)
        return std::unexpected(diag::HintedString("number must be between 0 and 255"));
    return static_cast<std::uint8_t>(i);
}

} // namespace tessary::foundations
