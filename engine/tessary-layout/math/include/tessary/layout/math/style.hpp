// style.hpp - the math styles that layout reads and writes: the math size, the cramped
// flag, a class override and the script percentages of the equation's font.
#pragma once

#include "tessary/foundations/style_chain.hpp"
#include "tessary/foundations/styles.hpp"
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

// The styles that the parts of a construction are laid out in, to be chained in front of
// the construction's own; each reads the math size in force (`Text` when unset).
//
// A superscript, an upper limit: `Script`, or `ScriptScript` from `Script` down; the
// cramped flag stays as it is.
[[nodiscard]] foundations::Styles superscript_styles(const foundations::StyleChain& styles);
// A subscript, a lower limit: the superscript's size, and cramped.
[[nodiscard]] foundations::Styles subscript_styles(const foundations::StyleChain& styles);
// A numerator: one size smaller (`Display` to `Text` ... `ScriptScript` stays).
[[nodiscard]] foundations::Styles smaller_size_styles(const foundations::StyleChain& styles);
// A denominator, a matrix cell: one size smaller, and cramped.
[[nodiscard]] foundations::Styles smaller_size_cramped_styles(const foundations::StyleChain& styles);
// Only cramped (a radicand).
[[nodiscard]] foundations::Styles cramped_styles();
// Only the math size (a root's index in `ScriptScript`).
[[nodiscard]] foundations::Styles math_size_styles(MathStyleSize size);

} // namespace tessary::layout::math
