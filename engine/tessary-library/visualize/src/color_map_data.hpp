// color_map_data.hpp - the constant data of the colour maps: each list as 8-bit sRGB codes.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tessary::visualize::detail {

struct ColorMapData {
    std::string_view name;
    std::span<const std::uint32_t> codes;  // 0xrrggbb
};

extern const ColorMapData color_map_data[14];

} // namespace tessary::visualize::detail
