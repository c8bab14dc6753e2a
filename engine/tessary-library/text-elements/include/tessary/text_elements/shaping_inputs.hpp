// shaping_inputs.hpp - what shaping asks of a run's text properties: the families to try,
// the language handed to the shaper, the font variant to pick faces by, and the OpenType
// features to switch; and which characters are default-ignorable.
#pragma once

#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/text/font_variant.hpp"
#include "tessary/text_elements/text_props.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The shaper's interned language, as its C interface names it.
struct hb_language_impl_t;

namespace tessary::text {

// The families of a run in the order shaping tries them: the font list, then, when
// `fallback` is on, the built-in fallback families. Views of lists that outlive the call
// (the style chain's list and the shared fallback list); a family may come twice.
struct FontFamilies {
    std::span<const FontFamily> listed;
    std::span<const FontFamily> fallback;

    [[nodiscard]] std::size_t size() const noexcept { return listed.size() + fallback.size(); }
    [[nodiscard]] const FontFamily& operator[](std::size_t i) const noexcept
    {
        return i < listed.size() ? listed[i] : fallback[i - listed.size()];
    }
};

// One feature setting for the whole text, laid out as the shaper's feature record.
struct ShapingFeature {
    std::uint32_t tag = 0;
    std::uint32_t value = 0;
    std::uint32_t start = 0;
    std::uint32_t end = 0xFFFFFFFF;

    friend constexpr bool operator==(const ShapingFeature&, const ShapingFeature&) = default;
};

// The five families of the last resort: "libertinus serif" and four colour emoji fonts.
[[nodiscard]] std::span<const FontFamily> fallback_families();
[[nodiscard]] FontFamilies text_font_families(const foundations::StyleChain& styles);

// The language and region of the text as the shaper spells them: "de-ch", "zh".
[[nodiscard]] std::string shaping_language_tag(const foundations::StyleChain& styles);
// The same, interned by the shaper.
[[nodiscard]] const hb_language_impl_t* shaping_language(const foundations::StyleChain& styles);

// The style, weight and stretch to choose faces by: the weight with the summed delta of
// strong emphasis, held to 100..900, and the style flipped by an odd number of emphases.
[[nodiscard]] FontVariant text_font_variant(const foundations::StyleChain& styles);

// The features that the text's settings switch, in a fixed order, the raw `features`
// list last; empty for text with the default settings.
[[nodiscard]] std::vector<ShapingFeature> text_font_features(const foundations::StyleChain& styles);

// Whether the character has the Unicode property Default_Ignorable_Code_Point.
[[nodiscard]] bool is_default_ignorable(char32_t c) noexcept;

} // namespace tessary::text
