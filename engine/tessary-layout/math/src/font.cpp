// font.cpp - choosing the font of an equation.
#include "tessary/layout/math/font.hpp"

#include "tessary/diag/diagnostic.hpp"
#include "tessary/layout/inline/paragraph_settings.hpp"
#include "tessary/math/equation_elem.hpp"
#include "tessary/text/font_index.hpp"
#include "tessary/text/font_traits.hpp"
#include "tessary/text_elements/text_styles.hpp"

#include <algorithm>
#include <array>

namespace tessary::layout::math {

namespace fnd = foundations;

// Picks the font of an equation and derives checks and styles from it. math_font_families joins
// the families of the styles with the fallback list, and find_math_font walks the result in order
// until a family yields a usable font. check_math_font and math_font_script_styles work on a font
// already chosen: one warns if it lacks the math trait, the other turns its script percentages
// into a style property.
std::span<const text::FontFamily> default_math_fallback_families()
{
    // The array is static because the returned span only views it; a local array would leave
    // callers with a dangling span.
    static const std::array<text::FontFamily, 6> families = {
        text::font_family_new("new computer modern math"), text::font_family_new("libertinus serif"),
        text::font_family_new("twitter color emoji"),      text::font_family_new("noto color emoji"),
        text::font_family_new("apple color emoji"),        text::font_family_new("segoe ui emoji")};
    return families;
}

text::FontFamilies math_font_families(const fnd::StyleChain& styles)
{
    const bool fallback = fnd::get_style<fnd::TextElem, "fallback", bool>(styles);
    // With fallback switched off the second list is an empty span, so the search can end without a
    // font and report an error.
    return text::FontFamilies{text::get_text_font_ref(styles).families,
                              fallback ? default_math_fallback_families() : std::span<const text::FontFamily>()};
}

diag::SourceResult<text::Font> find_math_font(const fnd::EngineContext& engine, const fnd::StyleChain& styles,
                                              syntax::Span span)
{
    const text::FontHost& fonts = inline_::engine_fonts(engine);
    const text::FontVariant variant = text::text_font_variant(styles);
    const text::FontFamilies families = math_font_families(styles);
    for (std::size_t i = 0; i < families.size(); ++i) {
        const text::FontFamily& family = families[i];
        // Selection uses both the family name and the variant from the styles. A family with no
        // match is skipped without a diagnostic; only running out of families is an error.
        const auto id = text::font_book_select_family(fonts.font_book(), family.name, variant);
        if (!id)
            continue;
        auto font = fonts.font(*id);
        // A family limited to some characters is never the math font.
        if (!font || family.covers)
            continue;
        // The first usable family wins, so the order of the list decides and later families are
        // not looked at.
        return std::move(*font);
    }
    return std::unexpected(diag::diagnostics_of_one(diag::diagnostic_error(span, "no font could be found")));
}

void check_math_font(const text::Font& font, fnd::EngineContext& engine, syntax::Span span)
{
    // A font without the math trait is still used: the caller gets a warning in the sink, not an
    // error.
    if (font.description().traits.has(text::FontTraits::math))
        return;
    diag::SourceDiagnostic warning = diag::diagnostic_warning(span, "current font is not designed for math");
    diag::diagnostic_hint(warning, "rendering may be poor");
    engine.sink.warn(std::move(warning));
}

fnd::Styles math_font_script_styles(const text::Font& font)
{
    const text::MathConstants& constants = text::font_math_constants(font);
    const auto percent = [](std::int32_t value) {
        // Clamping comes before the narrowing cast, which would otherwise wrap. A constant of
        // 70000 becomes 65535 here instead of 4464, and -5 becomes 0 instead of 65531.
        return static_cast<std::uint16_t>(std::clamp<std::int32_t>(value, 0, 0xFFFF));
    };
    fnd::Styles out;
    out.push(tessary::math::equation_script_scale_property(
        tessary::math::ScriptScale{percent(constants.script_percent_scale_down),
                                   percent(constants.script_script_percent_scale_down)}));
    return out;
}

} // namespace tessary::layout::math
