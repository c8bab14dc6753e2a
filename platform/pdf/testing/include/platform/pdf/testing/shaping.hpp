// shaping.hpp - text shaped left to right by HarfBuzz, as the layout would hand it to the
// PDF export: for the tests of the writer and of the export, which draw real glyph runs.
#pragma once

#include <hb.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform::pdf::testing {

// One glyph in font units, with the bytes of its cluster in the text.
struct ShapedGlyph {
    std::uint16_t id = 0;
    double x_advance = 0, x_offset = 0, y_advance = 0, y_offset = 0;
    std::uint32_t text_start = 0, text_end = 0;
};

inline std::vector<ShapedGlyph> shape_text(hb_font_t* font, std::string_view text)
{
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), 0, -1);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned int n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &n);
    std::vector<ShapedGlyph> glyphs;
    for (unsigned int i = 0; i < n; ++i) {
        auto end = static_cast<std::uint32_t>(text.size());
        for (unsigned int k = i + 1; k < n; ++k)
            if (info[k].cluster != info[i].cluster) {
                end = info[k].cluster;
                break;
            }
        glyphs.push_back({static_cast<std::uint16_t>(info[i].codepoint), static_cast<double>(pos[i].x_advance),
                          static_cast<double>(pos[i].x_offset), static_cast<double>(pos[i].y_advance),
                          static_cast<double>(pos[i].y_offset), info[i].cluster, end});
    }
    hb_buffer_destroy(buffer);
    return glyphs;
}

} // namespace platform::pdf::testing
