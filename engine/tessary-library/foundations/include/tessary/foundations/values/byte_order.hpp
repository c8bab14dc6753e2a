// byte_order.hpp - ByteOrder: the order of bytes in the integer and float conversions.
#pragma once

#include "tessary/foundations/casts/named_choice.hpp"

#include <array>

namespace tessary::foundations {

enum class ByteOrder : std::uint8_t { Big, Little };

template <>
struct ChoiceTable<ByteOrder> {
    static constexpr std::array<Choice<ByteOrder>, 2> choices{{
        {"big", "Big-endian byte order: The highest-value byte is at the beginning of the bytes.", ByteOrder::Big},
        {"little", "Little-endian byte order: The lowest-value byte is at the beginning of the bytes.",
         ByteOrder::Little},
    }};
};

} // namespace tessary::foundations
