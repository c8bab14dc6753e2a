// style.cpp - reading the math styles of a chain.
#include "tessary/layout/math/style.hpp"

#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/math/equation_elem.hpp"
#include "tessary/text_elements/text_props.hpp"
#include "tessary/text_elements/text_styles.hpp"

#include <cmath>

namespace tessary::layout::math {

namespace fnd = foundations;

// Reads math style values from a style chain and builds the small style lists that are chained on
// top of it for scripts, smaller sizes, cramped bodies and glyph features. Sizes pass through two
// enums, the layout's and the math library's, and both switches must stay in step. The builders
// read the current size, pick a new one and wrap it as styles; resolve_math_text_size turns the
// same size into a length.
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

namespace {

tessary::math::MathSize style_library_size(MathStyleSize size) noexcept
{
    switch (size) {
    case MathStyleSize::ScriptScript: return tessary::math::MathSize::ScriptScript;
    case MathStyleSize::Script: return tessary::math::MathSize::Script;
    case MathStyleSize::Text: return tessary::math::MathSize::Text;
    case MathStyleSize::Display: return tessary::math::MathSize::Display;
    }
    return tessary::math::MathSize::Text;
}

// With cramped false nothing is pushed about cramping, so a cramped setting already in the chain
// stays in force. A superscript inside a cramped body therefore remains cramped.
fnd::Styles style_sized(MathStyleSize size, bool cramped)
{
    fnd::Styles out = math_size_styles(size);
    if (cramped)
        out.push(tessary::math::equation_cramped_property(true));
    return out;
}

// Text and Display go to Script, and the script sizes go to ScriptScript, where deeper nesting
// stays.
MathStyleSize style_script_size(const fnd::StyleChain& styles)
{
    return math_size_is_script(get_equation_math_size(styles)) ? MathStyleSize::ScriptScript : MathStyleSize::Script;
}

} // namespace

fnd::Styles superscript_styles(const fnd::StyleChain& styles) { return style_sized(style_script_size(styles), false); }

fnd::Styles subscript_styles(const fnd::StyleChain& styles) { return style_sized(style_script_size(styles), true); }

fnd::Styles smaller_size_styles(const fnd::StyleChain& styles)
{
    return style_sized(math_size_smaller(get_equation_math_size(styles)), false);
}

fnd::Styles smaller_size_cramped_styles(const fnd::StyleChain& styles)
{
    return style_sized(math_size_smaller(get_equation_math_size(styles)), true);
}

// The list is built once and returned by reference, so a chain may keep pointing at it after the
// call.
const fnd::Styles& cramped_styles()
{
    static const fnd::Styles styles = [] {
        fnd::Styles s;
        s.push(tessary::math::equation_cramped_property(true));
        return s;
    }();
    return styles;
}

namespace {

// The value 1 switches the feature on; the tag is an OpenType feature name of four characters.
fnd::Styles style_one_feature(const char* tag)
{
    fnd::Styles s;
    fnd::set_field<fnd::TextElem, "features">(s, text::FontFeatures{{text::FontFeature{text::feature_tag(tag), 1}}});
    return s;
}

} // namespace

const fnd::Styles& dotless_styles()
{
    static const fnd::Styles styles = style_one_feature("dtls");
    return styles;
}

const fnd::Styles& flattened_accent_styles()
{
    static const fnd::Styles styles = style_one_feature("flac");
    return styles;
}

// The script scales are percentages of the text size: with 10pt text and a script scale of 70,
// Script gives 10 * 0.7 = 7pt. Text and Display keep the factor 1.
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
    // An infinite or NaN product becomes zero, so later arithmetic gets a finite length.
    return AbsLength::raw(std::isfinite(raw) ? raw : 0.0);
}

fnd::Styles math_size_styles(MathStyleSize size)
{
    fnd::Styles out;
    out.push(tessary::math::equation_size_property(style_library_size(size)));
    return out;
}

} // namespace tessary::layout::math
