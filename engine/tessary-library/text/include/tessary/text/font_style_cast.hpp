// font_style_cast.hpp - the `style` of text, written as "normal", "italic" or "oblique".
#pragma once

#include "tessary/foundations/casts/named_choice.hpp"
#include "tessary/text/font_style.hpp"

#include <array>

namespace tessary::foundations {

template <>
struct ChoiceTable<text::FontStyle> {
    static constexpr std::array<Choice<text::FontStyle>, 3> choices{{
        {"normal", "The default, typically upright style.", text::FontStyle::Normal},
        {"italic", "A cursive style with custom letterform.", text::FontStyle::Italic},
        {"oblique", "Just a slanted version of the normal style.", text::FontStyle::Oblique},
    }};
};

} // namespace tessary::foundations
