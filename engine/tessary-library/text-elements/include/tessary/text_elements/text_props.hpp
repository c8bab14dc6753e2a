// text_props.hpp - the value types of the text element's settable properties, with
// their casts from script values, their read-back forms and how they fold.
//
// The properties live only in style lists (element_text.hpp gives their field ids); each
// set-rule entry holds one of these types, and the getters of text_styles.hpp read them.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/casts/named_choice.hpp"
#include "tessary/geometry/direction.hpp"
#include "tessary/text/font_family.hpp"
#include "tessary/text/font_style_cast.hpp"
#include "tessary/text/lang_text_fields.hpp"
#include "tessary/text/region.hpp"
#include "tessary/text/text_edge.hpp"
#include "tessary/text/text_weight.hpp"
#include "tessary/visualize/paint_field.hpp"
#include "tessary/visualize/stroke_field.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessary::text {

// --- the types ---

// A non-empty list of families in order of preference.
struct FontList {
    std::vector<FontFamily> families;
};

// Thousandths of the normal width, 500 to 2000.
struct FontStretch {
    std::uint16_t thousandths = 1000;
    friend constexpr bool operator==(FontStretch, FontStretch) noexcept = default;
};

// The size of text as set: an absolute part and a part relative to the enclosing size.
struct TextSize {
    layout::Length length;
    friend constexpr bool operator==(TextSize, TextSize) noexcept = default;
};

// Whether space is put between CJK and Latin characters (auto) or not (none).
struct CjkLatinSpacing {
    bool automatic = true;
    friend constexpr bool operator==(CjkLatinSpacing, CjkLatinSpacing) noexcept = default;
};

// An OpenType writing script: three or four ASCII bytes, lower case, padded with spaces.
struct WritingScript {
    std::array<char, 4> bytes{' ', ' ', ' ', ' '};
    std::uint8_t len = 0;
    [[nodiscard]] std::string_view as_str() const noexcept { return {bytes.data(), len}; }
    friend constexpr bool operator==(const WritingScript&, const WritingScript&) noexcept = default;
};
// Auto, or a script.
struct TextScript {
    std::optional<WritingScript> script;
    friend constexpr bool operator==(const TextScript&, const TextScript&) noexcept = default;
};

// Auto, or a horizontal direction.
struct TextDir {
    foundations::Smart<layout::Direction> dir;
};

// Four costs; an unset one counts as 100%.
struct Costs {
    std::optional<layout::Ratio> hyphenation, runt, widow, orphan;
    friend constexpr bool operator==(const Costs&, const Costs&) noexcept = default;
};

// Bit n stands for the stylistic set n, 1 to 20.
struct StylisticSets {
    std::uint32_t bits = 0;
    friend constexpr bool operator==(StylisticSets, StylisticSets) noexcept = default;
};

enum class NumeralStyle : std::uint8_t { Lining, OldStyle };
enum class NumeralWidth : std::uint8_t { Proportional, Tabular };
// Auto (the font's figures), or a choice.
struct NumberType {
    std::optional<NumeralStyle> style;
    friend constexpr bool operator==(NumberType, NumberType) noexcept = default;
};
struct NumberWidth {
    std::optional<NumeralWidth> width;
    friend constexpr bool operator==(NumberWidth, NumberWidth) noexcept = default;
};

// An OpenType tag: four bytes, the first in the most significant position.
[[nodiscard]] constexpr std::uint32_t feature_tag(std::string_view text) noexcept
{
    if (text.empty())
        return 0;
    std::uint32_t tag = 0;
    for (std::size_t i = 0; i < 4; ++i)
        tag = (tag << 8) | static_cast<std::uint8_t>(i < text.size() ? text[i] : ' ');
    return tag;
}

struct FontFeature {
    std::uint32_t tag = 0;
    std::uint32_t value = 0;
    friend constexpr bool operator==(FontFeature, FontFeature) noexcept = default;
};
// Pairs in their given order, repeats kept.
struct FontFeatures {
    std::vector<FontFeature> pairs;
    friend bool operator==(const FontFeatures&, const FontFeatures&) = default;
};

// The outline of the glyphs: none, or a stroke whose unset parts come from the defaults
// when it is drawn. The innermost setting wins whole: a stroke set around text is not
// merged with one set further out.
struct TextStroke {
    std::optional<visualize::StrokeValue> stroke;
    friend bool operator==(const TextStroke&, const TextStroke&) = default;
};

// --- casts (the failures are those of the text element's set rule) ---

// A string, or a symbol standing for its text.
[[nodiscard]] bool is_str_like(const foundations::Value& v) noexcept;
[[nodiscard]] diag::HintedResult<FontFamily> cast_font_family(foundations::Value value);
[[nodiscard]] diag::HintedResult<FontCovers> cast_font_covers(foundations::Value value);
[[nodiscard]] diag::HintedResult<FontList> cast_font_list(foundations::Value value);
[[nodiscard]] FontStretch font_stretch_of(layout::Ratio ratio) noexcept;
[[nodiscard]] diag::HintedResult<WritingScript> cast_writing_script(foundations::Value value);
[[nodiscard]] diag::HintedResult<Costs> cast_costs(foundations::Value value);
[[nodiscard]] diag::HintedResult<StylisticSets> cast_stylistic_sets(foundations::Value value);
[[nodiscard]] diag::HintedResult<FontFeatures> cast_font_features(foundations::Value value);

// --- read-back forms ---

[[nodiscard]] foundations::Value font_list_value(const FontList& list);
[[nodiscard]] foundations::Value text_weight_value(TextWeight weight);
[[nodiscard]] foundations::Value costs_value(const Costs& costs);
[[nodiscard]] foundations::Value stylistic_sets_value(StylisticSets sets);
[[nodiscard]] foundations::Value font_features_value(const FontFeatures& features);
template <typename Metric>
[[nodiscard]] foundations::Value edge_value(const EdgeSetting<Metric>& edge);

// --- folds ---

// The inner size relative to the outer one: (a + e * outer.a, e * outer.e); a part
// that is not a number counts as 0.
[[nodiscard]] TextSize text_size_fold(TextSize inner, TextSize outer) noexcept;
// Key by key: what the inner costs leave unset comes from the outer ones.
[[nodiscard]] Costs costs_fold(Costs inner, Costs outer) noexcept;
// The outer pairs, then the inner ones.
[[nodiscard]] FontFeatures font_features_fold(FontFeatures inner, FontFeatures outer);

// --- checks ---

// Whether a paint may fill text: a gradient or tiling laid over its own box cannot, since
// every glyph would get the whole of it; the error and its hint when it may not.
[[nodiscard]] diag::HintedResult<void> check_text_fill(const visualize::Paint& paint);

} // namespace tessary::text

namespace tessary::foundations {

template <>
struct ChoiceTable<text::TopMetric> {
    static constexpr std::array<Choice<text::TopMetric>, 5> choices{{
        {"ascender", "The font's ascender, which typically exceeds the height of all glyphs.",
         text::TopMetric::Ascender},
        {"cap-height", "The approximate height of uppercase letters.", text::TopMetric::CapHeight},
        {"x-height", "The approximate height of non-ascending lowercase letters.", text::TopMetric::XHeight},
        {"baseline", "The baseline on which the letters rest.", text::TopMetric::Baseline},
        {"bounds", "The top edge of the glyph's bounding box.", text::TopMetric::Bounds},
    }};
};
template <>
struct ChoiceTable<text::BottomMetric> {
    static constexpr std::array<Choice<text::BottomMetric>, 3> choices{{
        {"baseline", "The baseline on which the letters rest.", text::BottomMetric::Baseline},
        {"descender", "The font's descender, which typically exceeds the depth of all glyphs.",
         text::BottomMetric::Descender},
        {"bounds", "The bottom edge of the glyph's bounding box.", text::BottomMetric::Bounds},
    }};
};
template <>
struct ChoiceTable<text::NumeralStyle> {
    static constexpr std::array<Choice<text::NumeralStyle>, 2> choices{{
        {"lining", "Numbers that fit well with capital text (the OpenType `lnum`\nfont feature).",
         text::NumeralStyle::Lining},
        {"old-style",
         "Numbers that fit well into a flow of upper- and lowercase text (the\nOpenType `onum` font feature).",
         text::NumeralStyle::OldStyle},
    }};
};
template <>
struct ChoiceTable<text::NumeralWidth> {
    static constexpr std::array<Choice<text::NumeralWidth>, 2> choices{{
        {"proportional", "Numbers with glyph-specific widths (the OpenType `pnum` font feature).",
         text::NumeralWidth::Proportional},
        {"tabular", "Numbers of equal width (the OpenType `tnum` font feature).", text::NumeralWidth::Tabular},
    }};
};

// A cast through a function of the text module, for the types that scripts write.
template <typename T, bool (*Is)(const Value&), diag::HintedResult<T> (*Convert)(Value), CastSpec (*Describe)()>
struct FunctionCast {
    [[nodiscard]] static bool is(const Value& v) { return Is(v); }
    [[nodiscard]] static diag::HintedResult<T> cast(Value v) { return Convert(std::move(v)); }
    [[nodiscard]] static CastSpec describe() { return Describe(); }
};

namespace text_casts {
[[nodiscard]] bool font_list_is(const Value& v);
[[nodiscard]] CastSpec font_list_info();
[[nodiscard]] bool font_stretch_is(const Value& v);
[[nodiscard]] diag::HintedResult<text::FontStretch> font_stretch_cast(Value v);
[[nodiscard]] CastSpec font_stretch_info();
[[nodiscard]] bool text_size_is(const Value& v);
[[nodiscard]] diag::HintedResult<text::TextSize> text_size_cast(Value v);
[[nodiscard]] CastSpec text_size_info();
[[nodiscard]] bool cjk_is(const Value& v);
[[nodiscard]] diag::HintedResult<text::CjkLatinSpacing> cjk_cast(Value v);
[[nodiscard]] CastSpec cjk_info();
[[nodiscard]] bool top_edge_is(const Value& v);
[[nodiscard]] diag::HintedResult<text::TopEdgeSetting> top_edge_cast(Value v);
[[nodiscard]] CastSpec top_edge_info();
[[nodiscard]] bool bottom_edge_is(const Value& v);
[[nodiscard]] diag::HintedResult<text::BottomEdgeSetting> bottom_edge_cast(Value v);
[[nodiscard]] CastSpec bottom_edge_info();
[[nodiscard]] bool script_is(const Value& v);
[[nodiscard]] diag::HintedResult<text::TextScript> script_cast(Value v);
[[nodiscard]] CastSpec script_info();
[[nodiscard]] bool dir_is(const Value& v);
[[nodiscard]] diag::HintedResult<text::TextDir> dir_cast(Value v);
[[nodiscard]] CastSpec dir_info();
[[nodiscard]] bool costs_is(const Value& v);
[[nodiscard]] CastSpec costs_info();
[[nodiscard]] bool stylistic_sets_is(const Value& v);
[[nodiscard]] CastSpec stylistic_sets_info();
[[nodiscard]] bool number_type_is(const Value& v);
[[nodiscard]] diag::HintedResult<text::NumberType> number_type_cast(Value v);
[[nodiscard]] CastSpec number_type_info();
[[nodiscard]] bool number_width_is(const Value& v);
[[nodiscard]] diag::HintedResult<text::NumberWidth> number_width_cast(Value v);
[[nodiscard]] CastSpec number_width_info();
[[nodiscard]] bool features_is(const Value& v);
[[nodiscard]] CastSpec features_info();
[[nodiscard]] bool stroke_is(const Value& v);
[[nodiscard]] diag::HintedResult<text::TextStroke> stroke_cast(Value v);
[[nodiscard]] CastSpec stroke_info();
} // namespace text_casts

template <>
struct Cast<text::FontList>
    : FunctionCast<text::FontList, &text_casts::font_list_is, &text::cast_font_list, &text_casts::font_list_info> {};
template <>
struct Cast<text::FontStretch> : FunctionCast<text::FontStretch, &text_casts::font_stretch_is,
                                              &text_casts::font_stretch_cast, &text_casts::font_stretch_info> {};
template <>
struct Cast<text::TextSize>
    : FunctionCast<text::TextSize, &text_casts::text_size_is, &text_casts::text_size_cast, &text_casts::text_size_info> {};
template <>
struct Cast<text::CjkLatinSpacing>
    : FunctionCast<text::CjkLatinSpacing, &text_casts::cjk_is, &text_casts::cjk_cast, &text_casts::cjk_info> {};
template <>
struct Cast<text::TopEdgeSetting> : FunctionCast<text::TopEdgeSetting, &text_casts::top_edge_is,
                                                 &text_casts::top_edge_cast, &text_casts::top_edge_info> {};
template <>
struct Cast<text::BottomEdgeSetting> : FunctionCast<text::BottomEdgeSetting, &text_casts::bottom_edge_is,
                                                    &text_casts::bottom_edge_cast, &text_casts::bottom_edge_info> {};
template <>
struct Cast<text::TextScript>
    : FunctionCast<text::TextScript, &text_casts::script_is, &text_casts::script_cast, &text_casts::script_info> {};
template <>
struct Cast<text::TextDir>
    : FunctionCast<text::TextDir, &text_casts::dir_is, &text_casts::dir_cast, &text_casts::dir_info> {};
template <>
struct Cast<text::Costs> : FunctionCast<text::Costs, &text_casts::costs_is, &text::cast_costs, &text_casts::costs_info> {};
template <>
struct Cast<text::StylisticSets> : FunctionCast<text::StylisticSets, &text_casts::stylistic_sets_is,
                                                &text::cast_stylistic_sets, &text_casts::stylistic_sets_info> {};
template <>
struct Cast<text::NumberType> : FunctionCast<text::NumberType, &text_casts::number_type_is,
                                             &text_casts::number_type_cast, &text_casts::number_type_info> {};
template <>
struct Cast<text::NumberWidth> : FunctionCast<text::NumberWidth, &text_casts::number_width_is,
                                              &text_casts::number_width_cast, &text_casts::number_width_info> {};
template <>
struct Cast<text::FontFeatures> : FunctionCast<text::FontFeatures, &text_casts::features_is,
                                               &text::cast_font_features, &text_casts::features_info> {};
template <>
struct Cast<text::TextStroke>
    : FunctionCast<text::TextStroke, &text_casts::stroke_is, &text_casts::stroke_cast, &text_casts::stroke_info> {};

// --- how the style lists see the types ---

// One debug form and one hash for each type, from its read-back value: these values
// are small, and the read-back form shows every part that a read depends on.
template <typename T, Value (*ToValue)(const T&), FieldName DebugName>
struct TextFieldTraits {
    [[nodiscard]] static Value to_value(const T& v) { return ToValue(v); }
    [[nodiscard]] static bool equal(const T& a, const T& b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, const T& v) { value_hash(h, ToValue(v)); }
    static void debug(std::string& out, const T& v)
    {
        out += DebugName.view();
        out += '(';
        out += value_repr(ToValue(v));
        out += ')';
    }
    [[nodiscard]] static CastSpec describe() { return Cast<T>::describe(); }
};

namespace text_values {
[[nodiscard]] Value font_list(const text::FontList& v);
[[nodiscard]] Value font_style(const text::FontStyle& v);
[[nodiscard]] Value text_weight(const text::TextWeight& v);
[[nodiscard]] Value font_stretch(const text::FontStretch& v);
[[nodiscard]] Value text_size(const text::TextSize& v);
[[nodiscard]] Value cjk(const text::CjkLatinSpacing& v);
[[nodiscard]] Value top_edge(const text::TopEdgeSetting& v);
[[nodiscard]] Value bottom_edge(const text::BottomEdgeSetting& v);
[[nodiscard]] Value region(const std::optional<text::Region>& v);
[[nodiscard]] Value script(const text::TextScript& v);
[[nodiscard]] Value dir(const text::TextDir& v);
[[nodiscard]] Value costs(const text::Costs& v);
[[nodiscard]] Value stylistic_sets(const text::StylisticSets& v);
[[nodiscard]] Value number_type(const text::NumberType& v);
[[nodiscard]] Value number_width(const text::NumberWidth& v);
[[nodiscard]] Value features(const text::FontFeatures& v);
[[nodiscard]] Value stroke(const text::TextStroke& v);
} // namespace text_values

// The read-back form of a font list names its families only: what each family covers is
// hashed beside it, so that lists that differ in covers alone are different styles.
template <>
struct FieldTraits<text::FontList> : TextFieldTraits<text::FontList, &text_values::font_list, "FontList"> {
    static void hash(platform::memo::SipHasher& h, const text::FontList& v);
};
template <>
struct FieldTraits<text::FontStyle> : TextFieldTraits<text::FontStyle, &text_values::font_style, "FontStyle"> {
    [[nodiscard]] static CastSpec describe() { return Cast<text::FontStyle>::describe(); }
};
template <>
struct FieldTraits<text::TextWeight> : TextFieldTraits<text::TextWeight, &text_values::text_weight, "TextWeight"> {};
// FontStretch(875): the thousandths.
template <>
struct FieldTraits<text::FontStretch>
    : TextFieldTraits<text::FontStretch, &text_values::font_stretch, "FontStretch"> {
    static void debug(std::string& out, const text::FontStretch& v)
    {
        out += "FontStretch(" + std::to_string(v.thousandths) + ")";
    }
};
template <>
struct FieldTraits<text::TextSize> : TextFieldTraits<text::TextSize, &text_values::text_size, "TextSize"> {};
template <>
struct FieldTraits<text::CjkLatinSpacing>
    : TextFieldTraits<text::CjkLatinSpacing, &text_values::cjk, "CjkLatinSpacing"> {};
template <>
struct FieldTraits<text::TopEdgeSetting>
    : TextFieldTraits<text::TopEdgeSetting, &text_values::top_edge, "TopEdgeSetting"> {};
template <>
struct FieldTraits<text::BottomEdgeSetting>
    : TextFieldTraits<text::BottomEdgeSetting, &text_values::bottom_edge, "BottomEdgeSetting"> {};
template <>
struct FieldTraits<std::optional<text::Region>>
    : TextFieldTraits<std::optional<text::Region>, &text_values::region, "Region"> {};
template <>
struct FieldTraits<text::TextScript> : TextFieldTraits<text::TextScript, &text_values::script, "TextScript"> {};
template <>
struct FieldTraits<text::TextDir> : TextFieldTraits<text::TextDir, &text_values::dir, "TextDir"> {};
template <>
struct FieldTraits<text::Costs> : TextFieldTraits<text::Costs, &text_values::costs, "Costs"> {};
template <>
struct FieldTraits<text::StylisticSets>
    : TextFieldTraits<text::StylisticSets, &text_values::stylistic_sets, "StylisticSets"> {};
template <>
struct FieldTraits<text::NumberType> : TextFieldTraits<text::NumberType, &text_values::number_type, "NumberType"> {};
template <>
struct FieldTraits<text::NumberWidth>
    : TextFieldTraits<text::NumberWidth, &text_values::number_width, "NumberWidth"> {};
template <>
struct FieldTraits<text::FontFeatures>
    : TextFieldTraits<text::FontFeatures, &text_values::features, "FontFeatures"> {};
// The stroke's own debug form, which shows unset parts as such.
template <>
struct FieldTraits<text::TextStroke> : TextFieldTraits<text::TextStroke, &text_values::stroke, "TextStroke"> {
    static void hash(platform::memo::SipHasher& h, const text::TextStroke& v)
    {
        FieldTraits<std::optional<visualize::StrokeValue>>::hash(h, v.stroke);
    }
    static void debug(std::string& out, const text::TextStroke& v)
    {
        FieldTraits<std::optional<visualize::StrokeValue>>::debug(out, v.stroke);
    }
};

template <>
struct FieldFold<text::TextSize> {
    [[nodiscard]] static text::TextSize fold(text::TextSize inner, text::TextSize outer)
    {
        return text::text_size_fold(inner, outer);
    }
};
template <>
struct FieldFold<text::Costs> {
    [[nodiscard]] static text::Costs fold(text::Costs inner, text::Costs outer)
    {
        return text::costs_fold(inner, outer);
    }
};
template <>
struct FieldFold<text::FontFeatures> {
    [[nodiscard]] static text::FontFeatures fold(text::FontFeatures inner, text::FontFeatures outer)
    {
        return text::font_features_fold(std::move(inner), std::move(outer));
    }
};

} // namespace tessary::foundations
