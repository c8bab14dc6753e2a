// data_of.hpp - test text handed to the readers as the bytes they take.
#pragma once

#include "tessary/loading/formats.hpp"

#include <cstdint>
#include <string_view>

namespace tessary::loading {

inline Data data_of(std::string_view text) { return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}; }

} // namespace tessary::loading
