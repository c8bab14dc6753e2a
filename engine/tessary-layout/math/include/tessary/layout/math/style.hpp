// style.hpp - the math styles that layout reads and writes: the math size, the cramped
// flag, a class override and the script percentages of the equation's font.
#pragma once

#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/foundations/styles/styles.hpp"
#include "tessary/geometry/length.hpp"
#include "tessary/utils/math_class.hpp"

#include <cstdint>
#include <optional>

namespace tessary::layout::math {

enum class MathStyleSize : std::uint8_t { ScriptScript, Script, Text, Display };

// The two script percentages of the equation's math font.
struct ScriptScale {
    std::int32_t script = 70;
    std::int32_t script_script = 50;
};

// The math size of the styles; `Text` when unset.
[[nodiscard]] MathStyleSize get_equation_math_size(const foundations::StyleChain& styles);
// The class override in force; none when unset.
[[nodiscard]] std::optional<utils::MathClass> get_equation_class_override(const foundations::StyleChain& styles);
// The script percentages in force; 70 and 50 when unset.
[[nodiscard]] ScriptScale get_equation_script_scale(const foundations::StyleChain& styles);

// Whether a size is a script size (below `Text`).
[[nodiscard]] constexpr bool math_size_is_script(MathStyleSize size) noexcept { return size < MathStyleSize::Text; }

// The text size of the styles, scaled for the math size by the script percentages.
[[nodiscard]] AbsLength resolve_math_text_size(const foundations::StyleChain& styles);

// The size one step smaller: `Display` to `Text`, `Text` to `Script`, the script sizes
// to `ScriptScript`.
[[nodiscard]] constexpr MathStyleSize math_size_smaller(MathStyleSize size) noexcept
{
    switch (size) {
    case MathStyleSize::Display: return MathStyleSize::Text;
    case MathStyleSize::Text: return MathStyleSize::Script;
    case MathStyleSize::Script:
    case MathStyleSize::ScriptScript: return MathStyleSize::ScriptScript;
    }
    return MathStyleSize::Script;
}

// The styles of the parts of an element, each to be chained in front of the element's
// own (the caller keeps the returned list alive while the chain is in use):
// superscripts and upper limits: `ScriptScript` in the script sizes, else `Script`, the
// cramped flag as it is;
[[nodiscard]] foundations::Styles superscript_styles(const foundations::StyleChain& styles);
// subscripts and lower limits: the superscript size, cramped;
[[nodiscard]] foundations::Styles subscript_styles(const foundations::StyleChain& styles);
// one size smaller (a numerator), and also cramped (a denominator, a matrix cell);
[[nodiscard]] foundations::Styles smaller_size_styles(const foundations::StyleChain& styles);
[[nodiscard]] foundations::Styles smaller_size_cramped_styles(const foundations::StyleChain& styles);
// cramped, the size kept (a radicand, an overlined body, an accent's base);
[[nodiscard]] const foundations::Styles& cramped_styles();
// only the math size (a root's index in `ScriptScript`);
[[nodiscard]] foundations::Styles math_size_styles(MathStyleSize size);
// the dotless forms of i and j, where the font has them (the text features "dtls" = 1).
[[nodiscard]] const foundations::Styles& dotless_styles();
// the flattened forms of accents over tall bases (the text features "flac" = 1).
[[nodiscard]] const foundations::Styles& flattened_accent_styles();

} // namespace tessary::layout::math
