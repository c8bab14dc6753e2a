// writer_fixtures.hpp - the faces and byte views the writer's tests build their documents from.
#pragma once

#include "platform/pdf/font.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace platform::pdf::testing {

inline constexpr const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* libertine = "/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf";

// The face in the font file at `path`; a missing file fails the test that asked for it.
inline Font load_font(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in),
                                                             std::istreambuf_iterator<char>());
    EXPECT_FALSE(bytes->empty()) << path << " is missing: install fonts-dejavu-core and fonts-linuxlibertine";
    auto font = Font::load({std::span<const std::uint8_t>(*bytes), bytes}, 0);
    EXPECT_TRUE(font) << (font ? "" : font.error());
    return *font;
}

inline std::span<const std::uint8_t> bytes_of(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

} // namespace platform::pdf::testing
