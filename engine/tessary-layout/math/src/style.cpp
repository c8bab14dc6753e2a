// style.cpp - reading the math styles of a chain.
#include "tessary/layout/math/style.hpp"

#include "tessary/math/equation_elem.hpp"
#include "tessary/text_elements/text_styles.hpp"

#include <cmath>

namespace tessary::layout::math {

namespace fnd = foundations;

MathStyleSize get_equation_math_size(const fnd::StyleChain& styles)
{
    switch (tessary::math::get_equation_size(styles)) {
    case tessary::math::MathSize::ScriptScript: return MathStyleSize::ScriptScript;
    case tessary::math::MathSize::Script: return MathStyleSize::Script;
    case tessary::math::MathSize::Text: return MathStyleSize::Text;
    case tessary::math::MathSize::Display: return MathStyleSize::Display;
    }
    return MathStyleSize::Text;
}

std::optional<utils::MathClass> get_equation_class_override(const fnd::StyleChain& styles)
{
    return tessary::math::get_equation_class(styles);
}

ScriptScale get_equation_script_scale(const fnd::StyleChain& styles)
{
    const tessary::math::ScriptScale scale = tessary::math::get_equation_script_scales(styles);
    return ScriptScale{scale.script, scale.script_script};
}

AbsLength resolve_math_text_size(const fnd::StyleChain& styles)
{
    const AbsLength size = text::resolve_length(text::get_text_size(styles), styles);
    const ScriptScale scale = get_equation_script_scale(styles);
    double factor = 1.0;
    switch (get_equation_math_size(styles)) {
    case MathStyleSize::Script: factor = scale.script / 100.0; break;
    case MathStyleSize::ScriptScript: factor = scale.script_script / 100.0; break;
    case MathStyleSize::Text:
    case MathStyleSize::Display: break;
    }
    const double raw = size.to_raw() * factor;
    return AbsLength::raw(std::isfinite(raw) ? raw : 0.0);
}

} // namespace tessary::layout::math
