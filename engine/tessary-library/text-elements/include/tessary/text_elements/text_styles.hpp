// text_styles.hpp - reading the text properties through a style chain, and writing them.
//
// Each read visits the chain's text entries of one field from the innermost outwards:
// the innermost wins, or, for the types that fold (size, costs, features, the weight
// delta, the italic toggle), every entry is folded in and the default last. Defaults are
// built once, in the text element's store, and shared. Writes append one set-rule entry
// through foundations::set_field<TextElem, "name">, whose value must have the field's type.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/text/lang.hpp"
#include "tessary/text_elements/text_internal_props.hpp"
#include "tessary/text_elements/text_props.hpp"

#include <optional>

namespace tessary::text {

using foundations::TextElem;

namespace detail {

// The defaults of the fields of the text module's types.
[[nodiscard]] FontList default_font_list();
template <typename T>
[[nodiscard]] T value_initialised() { return T{}; }
[[nodiscard]] inline TextWeight regular_weight() { return TextWeight{400}; }
[[nodiscard]] inline FontStyle normal_style() { return FontStyle::Normal; }
[[nodiscard]] inline TextSize no_size() { return TextSize{layout::Length::from_pt(11.0)}; }
[[nodiscard]] inline TopEdgeSetting cap_height() { return TopEdgeSetting{{TopMetric::CapHeight, {}}}; }
[[nodiscard]] inline BottomEdgeSetting baseline() { return BottomEdgeSetting{{BottomMetric::Baseline, {}}}; }
[[nodiscard]] inline Lang english() { return Lang::english; }
[[nodiscard]] inline visualize::Paint black_fill() { return visualize::Paint(visualize::Color::luma(0.0F, 1.0F)); }

} // namespace detail

// The default of the text field `Name`, of type T, made by `Build` once per process.
template <typename T, foundations::FieldName Name, auto Build>
[[nodiscard]] const T& text_default()
{
    foundations::field_entries::check_field_type<TextElem, T, Name>();
    static const T& value =
        TextElem::table.element_store().template field_default<T>(foundations::field_id<TextElem, Name>, Build);
    return value;
}

// The text field `Name` of type T from the chain, folded where T folds, else the default.
template <typename T, foundations::FieldName Name, auto Build = &detail::value_initialised<T>>
[[nodiscard]] T text_style(const foundations::StyleChain& styles)
{
    constexpr std::uint8_t field = foundations::field_id<TextElem, Name>;
    if constexpr (foundations::FoldingType<T>) {
        return foundations::style_chain_get_folded<T>(styles, TextElem::table, field, text_default<T, Name, Build>(),
                                                      &foundations::FieldFold<T>::fold);
    } else {
        const T* found = foundations::style_chain_find<T>(styles, TextElem::table, field);
        return found ? *found : text_default<T, Name, Build>();
    }
}

// --- the getters of the properties that shaping and layout read ---

// The font list; the shared default list ("libertinus serif") when unset.
[[nodiscard]] const FontList& get_text_font_ref(const foundations::StyleChain& styles);
[[nodiscard]] FontList get_text_font(const foundations::StyleChain& styles);
// The folded size, absolute: an em size is relative to the enclosing size, 11pt outside.
[[nodiscard]] layout::Length get_text_size(const foundations::StyleChain& styles);
// The paint of the glyphs; the shared black paint (luma 0, opaque) when unset.
[[nodiscard]] const visualize::Paint& get_text_fill(const foundations::StyleChain& styles);
// The outline of the glyphs, none when unset.
[[nodiscard]] std::optional<visualize::StrokeValue> get_text_stroke(const foundations::StyleChain& styles);
[[nodiscard]] layout::Rel get_text_spacing(const foundations::StyleChain& styles);
[[nodiscard]] Lang get_text_lang(const foundations::StyleChain& styles);
[[nodiscard]] std::optional<Region> get_text_region(const foundations::StyleChain& styles);
[[nodiscard]] TextScript get_text_script(const foundations::StyleChain& styles);
// The sum of every weight delta of the chain, saturating.
[[nodiscard]] std::int64_t get_text_weight_delta(const foundations::StyleChain& styles);
// The exclusive or of every italic toggle of the chain.
[[nodiscard]] bool get_text_italic_toggle(const foundations::StyleChain& styles);
[[nodiscard]] Costs get_text_costs(const foundations::StyleChain& styles);
// The outermost features first, the innermost last.
[[nodiscard]] FontFeatures get_text_features(const foundations::StyleChain& styles);
// The innermost small-capitals setting; none outside small capitals.
[[nodiscard]] std::optional<SmallcapsMode> get_text_smallcaps(const foundations::StyleChain& styles);
// The innermost sub- or superscript settings; none outside them.
[[nodiscard]] std::optional<ShiftSettings> get_text_shift(const foundations::StyleChain& styles);

// How text shrinks inside math scripts: the factor of the text size and the value of the
// math font's "ssty" feature (1 in scripts, 2 in scripts of scripts). The math library,
// which sits above text, provides the reader of the equation's size once, when the
// standard library is built; until then no text is in a script.
struct ScriptSizing {
    double factor = 1.0;     // of the folded text size
    std::uint32_t ssty = 0;  // 0 outside scripts
};
using ScriptSizingReader = ScriptSizing (*)(const foundations::StyleChain& styles);
void provide_script_sizing(ScriptSizingReader reader) noexcept;
[[nodiscard]] ScriptSizing script_sizing(const foundations::StyleChain& styles);

// The text size in force: the folded size, scaled down inside math scripts by the
// script percentages in force (70% and 50% unless set); 0 for a size that is not finite.
[[nodiscard]] layout::AbsLength scaled_text_size(const foundations::StyleChain& styles);
// An em amount as an absolute length at the scaled text size; 0 for 0 em without
// reading the chain, and 0 for a product that is not finite.
[[nodiscard]] layout::AbsLength resolve_em(layout::Em em, const foundations::StyleChain& styles);
// A length's absolute part plus its em part resolved at the chain's text size.
[[nodiscard]] layout::AbsLength resolve_length(layout::Length length, const foundations::StyleChain& styles);
// Installs resolve_em as the em resolution of `length.to-absolute`, which the
// foundations below cannot call; the global library does so when it binds the text group.
void install_em_resolution() noexcept;

// The text styles that raw text brings along when shown, in this order: no overhang,
// English, no hyphenation, 0.8em, the monospaced font, no CJK-Latin spacing; for a
// block, unjustified paragraphs last.
[[nodiscard]] foundations::Styles raw_text_styles(bool block);

} // namespace tessary::text
