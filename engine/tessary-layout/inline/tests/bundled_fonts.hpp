// bundled_fonts.hpp - a font book of the three faces the tests shape with, from Debian's
// font packages; a missing file fails the test naming its package.
#pragma once

#include "tessary/layout/inline/shaping.hpp"
#include "tessary/text/font_describe.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <span>
#include <vector>

namespace tessary::layout::inline_ {

struct BundledFont {
    const char* path;
    const char* package;
};
inline const BundledFont bundled[] = {
    {"/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf", "fonts-linuxlibertine"},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", "fonts-dejavu-core"},
    {"/usr/share/texmf/fonts/opentype/public/lm-math/latinmodern-math.otf", "fonts-lmodern"},
};

// A book of the three bundled faces (or of the given ones), loaded once.
class BundledFonts final : public FontHost {
public:
    explicit BundledFonts(std::span<const BundledFont> files = bundled)
    {
        for (const BundledFont& f : files) {
            std::ifstream in(f.path, std::ios::binary);
            if (!in) {
                ADD_FAILURE() << f.path << " is missing: install the Debian package " << f.package;
                continue;
            }
            std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(in), {}};
            auto description = text::describe_font_data(data, 0);
            auto font = text::Font::load(foundations::Bytes::from_vector(std::move(data)), 0);
            if (!description || !font) {
                ADD_FAILURE() << f.path << " cannot be read";
                continue;
            }
            m_book.push(std::move(*description));
            m_fonts.push_back(std::move(*font));
        }
    }
    [[nodiscard]] const text::FontIndex& font_book() const override { return m_book; }
    [[nodiscard]] std::optional<text::Font> font(text::FontId id) const override
    {
        if (id.index >= m_fonts.size())
            return std::nullopt;
        return m_fonts[id.index];
    }

private:
    text::FontIndex m_book;
    std::vector<text::Font> m_fonts;
};

inline const BundledFonts& fonts()
{
    static const BundledFonts host;
    return host;
}

} // namespace tessary::layout::inline_
