// shaping_inputs.cpp - the shaping inputs of a run.
#include "tessary/text_elements/shaping_inputs.hpp"

#include "tessary/text_elements/text_styles.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <hb.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>

namespace tessary::text {

namespace fnd = foundations;

// Shaping hands the list to the shaper as it is.
static_assert(sizeof(ShapingFeature) == sizeof(hb_feature_t));
// Equal size alone would not do: a reordered field would keep the size and still be read by the
// shaper as another one.
static_assert(offsetof(ShapingFeature, tag) == offsetof(hb_feature_t, tag));
static_assert(offsetof(ShapingFeature, value) == offsetof(hb_feature_t, value));
static_assert(offsetof(ShapingFeature, start) == offsetof(hb_feature_t, start));
static_assert(offsetof(ShapingFeature, end) == offsetof(hb_feature_t, end));
// shaping_language returns the pointer type spelled out, and this holds it to HarfBuzz's own
// alias.
static_assert(std::is_same_v<hb_language_t, const hb_language_impl_t*>);

// The array is static, so the returned span stays valid for the rest of the program.
std::span<const FontFamily> fallback_families()
{
    static const std::array<FontFamily, 5> families = {
        font_family_new("libertinus serif"), font_family_new("twitter color emoji"),
        font_family_new("noto color emoji"), font_family_new("apple color emoji"), font_family_new("segoe ui emoji")};
    return families;
}

// With fallback switched off the second list is empty, leaving only the families the user asked
// for.
FontFamilies text_font_families(const fnd::StyleChain& styles)
{
    const bool fallback = fnd::get_style<TextElem, "fallback", bool>(styles);
    return FontFamilies{get_text_font_ref(styles).families,
                        fallback ? fallback_families() : std::span<const FontFamily>()};
}

// Language "en" with region "US" gives "en-us"; without a region the tag is the language alone.
std::string shaping_language_tag(const fnd::StyleChain& styles)
{
    std::string tag(get_text_lang(styles).as_str());
    if (const std::optional<Region> region = get_text_region(styles)) {
        tag += '-';
        tag += region->as_str();
    }
    // Only ASCII letters are changed, whatever the process locale; other bytes pass unchanged.
    std::transform(tag.begin(), tag.end(), tag.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return tag;
}

const hb_language_impl_t* shaping_language(const fnd::StyleChain& styles)
{
    const std::string tag = shaping_language_tag(styles);
    // The length is passed explicitly. HarfBuzz keeps its own copy of the language, so the pointer
    // outlives `tag`.
    hb_language_t language = hb_language_from_string(tag.data(), static_cast<int>(tag.size()));
    // A language code always has letters; only an empty text is refused.
    if (language == HB_LANGUAGE_INVALID)
        throw utils::InternalFault("invalid language");
    return language;
}

FontVariant text_font_variant(const fnd::StyleChain& styles)
{
    FontStyle style = text_style<FontStyle, "style", &detail::normal_style>(styles);
    const TextWeight weight = text_style<TextWeight, "weight", &detail::regular_weight>(styles);
    const FontStretch stretch = text_style<FontStretch, "stretch">(styles);
    // The summed delta already saturates; held to the 16-bit range and added without
    // overflow, it then moves the weight within 100..900.
    const std::int64_t delta = std::clamp<std::int64_t>(get_text_weight_delta(styles), -32768, 32767);
    // Working in 64 bits keeps the sum from wrapping before it is clamped: a delta of 40000 is
    // held to 32767, and adding a weight of 400 gives 33167, which is held to 32767 again.
    const std::int64_t moved = std::clamp<std::int64_t>(std::int64_t{weight.value} + delta, -32768, 32767);
    // The toggle turns Normal into Italic and any other style into Normal.
    if (get_text_italic_toggle(styles))
        style = style == FontStyle::Normal ? FontStyle::Italic : FontStyle::Normal;
    return FontVariant{style, text_weight_of(moved).value, stretch.thousandths};
}

// HarfBuzz applies kerning and standard ligatures by default, so those are listed only to turn
// them off, while the optional features are listed only to turn them on. An unchanged default
// therefore adds nothing.
std::vector<ShapingFeature> text_font_features(const fnd::StyleChain& styles)
{
    std::vector<ShapingFeature> out;
    auto add = [&](std::string_view tag, std::uint32_t value) { out.push_back({feature_tag(tag), value}); };
    if (!fnd::get_style<TextElem, "kerning", bool>(styles))
        add("kern", 0);
    if (const std::optional<SmallcapsMode> smallcaps = get_text_smallcaps(styles)) {
        add("smcp", 1);
        if (*smallcaps == SmallcapsMode::All)
            add("c2sc", 1);
    }
    if (fnd::get_style<TextElem, "alternates", bool>(styles))
        add("salt", 1);
    const StylisticSets sets = text_style<StylisticSets, "stylistic-set">(styles);
    // Bit n stands for set n, from 1 to 20; bit 0 is not read.
    for (int n = 1; n <= 20; ++n) {
        if (((sets.bits >> n) & 1U) == 0)
            continue;
        // Set 7 gives "ss07" and set 12 gives "ss12". The array has no terminating zero, hence the
        // explicit length of 4 below.
        const char tag[] = {'s', 's', static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
        add(std::string_view(tag, 4), 1);
    }
    if (!fnd::get_style<TextElem, "ligatures", bool>(styles)) {
        add("liga", 0);
        add("clig", 0);
    }
    if (fnd::get_style<TextElem, "discretionary-ligatures", bool>(styles))
        add("dlig", 1);
    if (fnd::get_style<TextElem, "historical-ligatures", bool>(styles))
        add("hlig", 1);
    // An unset numeral style or width adds no feature and leaves the font's own default figures.
    if (const auto style = text_style<NumberType, "number-type">(styles).style)
        add(*style == NumeralStyle::Lining ? "lnum" : "onum", 1);
    if (const auto width = text_style<NumberWidth, "number-width">(styles).width)
        add(*width == NumeralWidth::Proportional ? "pnum" : "tnum", 1);
    if (fnd::get_style<TextElem, "slashed-zero", bool>(styles))
        add("zero", 1);
    if (fnd::get_style<TextElem, "fractions", bool>(styles))
        add("frac", 1);
    // The math font's script forms: 1 inside scripts, 2 inside script-scripts.
    if (const std::uint32_t ssty = script_sizing(styles).ssty; ssty != 0)
        add("ssty", ssty);
    // The user's own features must come last, because for a repeated tag HarfBuzz lets the later
    // entry win. A "kern" of 1 here overrides the 0 added above.
    for (const FontFeature& pair : get_text_features(styles).pairs)
        out.push_back({pair.tag, pair.value});
    return out;
}

// Asks ICU's Unicode data, which holds for characters such as the soft hyphen U+00AD and the zero
// width space U+200B. The cast is needed because ICU's code point type is signed.
bool is_default_ignorable(char32_t c) noexcept
{
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT) != 0;
}

} // namespace tessary::text
