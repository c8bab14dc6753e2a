// font_file.hpp - one face of a font file from a Debian font package; a missing file fails
// the test naming its package.
#pragma once

#include "tessary/text/font.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace tessary::layout::inline_ {

inline constexpr const char* dejavu_sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* libertine = "/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf";

inline std::optional<text::Font> load_font_file(const char* path, const char* package)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << path << " is missing: install the Debian package " << package;
        return std::nullopt;
    }
    std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(in), {}};
    auto font = text::Font::load(foundations::Bytes::from_vector(std::move(data)), 0);
    if (!font)
        ADD_FAILURE() << path << " cannot be read";
    return font;
}

// DejaVu Sans, loaded once.
inline const std::optional<text::Font>& dejavu()
{
    static const std::optional<text::Font> font = load_font_file(dejavu_sans, "fonts-dejavu-core");
    return font;
}

} // namespace tessary::layout::inline_
