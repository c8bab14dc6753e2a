// side.hpp - Side: one of the four sides of a rectangle.
#pragma once

#include <cstdint>

namespace tessary::layout {

enum class Side : std::uint8_t { Left, Top, Right, Bottom };

} // namespace tessary::layout
