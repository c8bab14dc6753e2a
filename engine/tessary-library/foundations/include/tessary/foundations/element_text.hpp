// element_text.hpp - the text element: one run of characters.
//
// The record holds the string alone. How text looks is decided by settable properties
// that live only in style lists; every read of one goes through the style chain. The
// table lists, in the element's field order, the properties built so far and the string.
#pragma once

#include "tessary/foundations/cast.hpp"
#include "tessary/foundations/direction_value.hpp"
#include "tessary/foundations/element_record.hpp"

namespace tessary::foundations {

struct TextElem {
    struct Fields {
        Str text;
        static constexpr auto members = std::tuple{FieldMember{"text", &Fields::text}};
    };
    static constexpr std::string_view debug_name = "TextElem";
    static const FieldTableEntry fields[];
    static const ElementTable table;
};

} // namespace tessary::foundations

// The types of the text properties that the text module defines; the table below needs
// only their names, and the text module reads and writes them through it.
namespace tessary::text {
struct FontList;
enum class FontStyle : std::uint8_t;
struct TextWeight;
struct FontStretch;
struct TextSize;
struct CjkLatinSpacing;
struct TopEdgeSetting;
struct BottomEdgeSetting;
class Lang;
class Region;
struct TextScript;
struct TextDir;
struct Costs;
struct StylisticSets;
struct NumberType;
struct NumberWidth;
struct FontFeatures;
struct TextStroke;
struct SpanOffset;
struct WeightDelta;
struct ItalicToggle;
struct Decorations;
enum class Case : std::uint8_t;
enum class SmallcapsMode : std::uint8_t;
struct ShiftSettings;
} // namespace tessary::text
namespace tessary::visualize {
class Paint;
} // namespace tessary::visualize

namespace tessary::foundations {

namespace text_fields {

// What the fields of text accept, as the kinds of value that the text module's casts
// take; those casts name the accepted strings in their messages.
template <ValueKind... Kinds>
[[nodiscard]] CastSpec kinds_info()
{
    return cast_info_union({CastSpec::of_kind(Kinds)...});
}
[[nodiscard]] inline CastSpec dir_info() { return Cast<Smart<layout::Direction>>::describe(); }

template <bool B>
[[nodiscard]] bool flag_default() { return B; }
[[nodiscard]] inline layout::Length zero_length() { return {}; }
[[nodiscard]] inline layout::Rel full_spacing() { return layout::Rel{layout::Ratio{1.0}, {}}; }
[[nodiscard]] inline Smart<bool> auto_flag() { return Smart<bool>(); }

// The defaults of the fields of the text module's types, as scripts read them back.
template <bool B>
[[nodiscard]] std::optional<Value> flag_value() { return Value(B); }
[[nodiscard]] inline std::optional<Value> auto_value() { return Value::auto_(); }
[[nodiscard]] inline std::optional<Value> none_value() { return Value::none(); }
[[nodiscard]] inline std::optional<Value> no_value() { return std::nullopt; }
[[nodiscard]] inline std::optional<Value> font_default() { return Value(Str("libertinus serif")); }
[[nodiscard]] inline std::optional<Value> style_default() { return Value(Str("normal")); }
[[nodiscard]] inline std::optional<Value> weight_default() { return Value(Str("regular")); }
[[nodiscard]] inline std::optional<Value> stretch_default() { return Value(layout::Ratio{1.0}); }
[[nodiscard]] inline std::optional<Value> size_default() { return Value(layout::Length::from_pt(11.0)); }
[[nodiscard]] inline std::optional<Value> fill_default() { return Value(visualize::Color::luma(0.0F, 1.0F)); }
[[nodiscard]] inline std::optional<Value> top_edge_default() { return Value(Str("cap-height")); }
[[nodiscard]] inline std::optional<Value> bottom_edge_default() { return Value(Str("baseline")); }
[[nodiscard]] inline std::optional<Value> lang_default() { return Value(Str("en")); }
[[nodiscard]] std::optional<Value> costs_default();
[[nodiscard]] inline std::optional<Value> empty_array() { return Value(Array()); }
[[nodiscard]] inline std::optional<Value> empty_dict() { return Value(Dictionary()); }

// The content a call styles, the empty content by default: a parameter of the call, never
// a field of the record nor a property.
[[nodiscard]] std::optional<Value> empty_body();
[[nodiscard]] inline CastSpec content_info() { return CastSpec::of_kind(ValueKind::Content); }
[[nodiscard]] inline std::optional<Value> nothing_styled(const StyleChain&) { return std::nullopt; }
[[nodiscard]] constexpr FieldTableEntry body_entry()
{
    FieldTableEntry f;
    f.name = "body";
    f.docs = "The content to style.";
    f.field_type_info = &content_info;
    f.field_default = &empty_body;
    f.field_is_set = &field_entries::never_set;
    f.field_get = &field_entries::not_stored;
    f.field_get_or_style = &field_entries::not_stored_styled;
    f.field_style_value = &nothing_styled;
    f.field_store_resolved = &field_entries::nothing_to_store;
    f.field_equal = &field_entries::always_equal;
    return f;
}

// The size read back: the folded size made absolute against 11pt, the size of text that
// no rule sizes.
[[nodiscard]] std::optional<Value> size_read(const Content& content, const StyleChain& styles);

} // namespace text_fields

// A property of text whose values have the text module's type T: every read goes through
// the style chain, as for a style-only field; the typed reads are the text module's.
template <typename T, FieldName Name, CastSpec (*TypeInfo)(), std::optional<Value> (*Default)()>
[[nodiscard]] constexpr FieldTableEntry text_property(std::string_view docs, std::uint64_t flags = 0)
{
    FieldTableEntry f = style_field<TextElem, Name, TypeInfo, Default>(docs, flags);
    f.value_type = style_type_id<T>;
    return f;
}

// A property that no script sets (the weight delta of strong text, the decorations of an
// underline): set-rule entries of the text element that other elements write. Names
// start with "#", which no script can spell, and the lookup by name never finds them.
template <typename T, FieldName Name>
[[nodiscard]] constexpr FieldTableEntry text_internal_property(std::string_view docs)
{
    FieldTableEntry f = text_property<T, Name, &text_fields::kinds_info<ValueKind::None>, &text_fields::no_value>(docs);
    f.flags = 0;
    return f;
}

// The entry with its reads from the styles replaced by `read`.
[[nodiscard]] constexpr FieldTableEntry with_style_read(FieldTableEntry f,
                                                        std::optional<Value> (*read)(const Content&, const StyleChain&))
{
    f.field_get_or_style = read;
    return f;
}

inline constexpr FieldTableEntry TextElem::fields[] = {
    text_property<text::FontList, "font", &text_fields::kinds_info<ValueKind::Str, ValueKind::Dictionary, ValueKind::Array>,
                  &text_fields::font_default>("The font families to use, in order of preference."),
    style_only_field<TextElem, bool, "fallback", &text_fields::flag_default<true>>(
        "Whether other fonts may serve characters that the listed families lack."),
    text_property<text::FontStyle, "style", &text_fields::kinds_info<ValueKind::Str>, &text_fields::style_default>(
        "The style of the font: normal, italic or oblique."),
    text_property<text::TextWeight, "weight", &text_fields::kinds_info<ValueKind::Int, ValueKind::Str>,
                  &text_fields::weight_default>("The weight of the font."),
    text_property<text::FontStretch, "stretch", &text_fields::kinds_info<ValueKind::Ratio>, &text_fields::stretch_default>(
        "The width of the glyphs, as a ratio of the normal width."),
    with_style_read(text_property<text::TextSize, "size", &text_fields::kinds_info<ValueKind::Length>,
                                  &text_fields::size_default>("The size of the glyphs; the basis of the em unit."),
                    &text_fields::size_read),
    text_property<visualize::Paint, "fill", &text_fields::kinds_info<ValueKind::Color, ValueKind::Gradient, ValueKind::Tiling>,
                  &text_fields::fill_default>("The paint of the glyphs."),
    text_property<text::TextStroke, "stroke", &text_fields::kinds_info<ValueKind::None, ValueKind::Length, ValueKind::Color,
                                                                       ValueKind::Gradient, ValueKind::Tiling,
                                                                       ValueKind::Dictionary>,
                  &text_fields::none_value>("How to stroke the outlines of the glyphs."),
    style_only_field<TextElem, layout::Length, "tracking", &text_fields::zero_length>(
        "The space added between characters."),
    style_only_field<TextElem, layout::Rel, "spacing", &text_fields::full_spacing>(
        "The width of word spaces, relative to the font's space."),
    text_property<text::CjkLatinSpacing, "cjk-latin-spacing", &text_fields::kinds_info<ValueKind::None, ValueKind::Auto>,
                  &text_fields::auto_value>("Whether space is added between CJK and Latin characters."),
    style_only_field<TextElem, layout::Length, "baseline", &text_fields::zero_length>("The shift of the baseline."),
    style_only_field<TextElem, bool, "overhang", &text_fields::flag_default<true>>(
        "Whether some glyphs may hang into the margin in justified text."),
    text_property<text::TopEdgeSetting, "top-edge", &text_fields::kinds_info<ValueKind::Str, ValueKind::Length>,
                  &text_fields::top_edge_default>("The top end of the frame around the text."),
    text_property<text::BottomEdgeSetting, "bottom-edge", &text_fields::kinds_info<ValueKind::Str, ValueKind::Length>,
                  &text_fields::bottom_edge_default>("The bottom end of the frame around the text."),
    text_property<text::Lang, "lang", &text_fields::kinds_info<ValueKind::Str>, &text_fields::lang_default>(
        "The language of the text, as an ISO 639 language code."),
    text_property<std::optional<text::Region>, "region", &text_fields::kinds_info<ValueKind::None, ValueKind::Str>,
                  &text_fields::none_value>("The region of the text, as an ISO 3166-1 alpha-2 code."),
    text_property<text::TextScript, "script", &text_fields::kinds_info<ValueKind::Auto, ValueKind::Str>, &text_fields::auto_value>(
        "The OpenType writing script; `auto` chooses one per run of text."),
    text_property<text::TextDir, "dir", &text_fields::dir_info, &text_fields::auto_value>(
        "The dominant direction of text and inline objects; `auto` follows the language."),
    style_only_field<TextElem, Smart<bool>, "hyphenate", &text_fields::auto_flag>(
        "Whether to hyphenate; `auto` hyphenates exactly when the paragraph is justified."),
    text_property<text::Costs, "costs", &text_fields::kinds_info<ValueKind::Dictionary>, &text_fields::costs_default>(
        "The costs of line-breaking and page-breaking choices."),
    style_only_field<TextElem, bool, "kerning", &text_fields::flag_default<true>>("Whether to kern (`kern`)."),
    style_only_field<TextElem, bool, "alternates", &text_fields::flag_default<false>>(
        "Whether to use stylistic alternates (`salt`)."),
    text_property<text::StylisticSets, "stylistic-set", &text_fields::kinds_info<ValueKind::None, ValueKind::Int, ValueKind::Array>,
                  &text_fields::empty_array>("The stylistic sets to use, 1 to 20 (`ss01` to `ss20`)."),
    style_only_field<TextElem, bool, "ligatures", &text_fields::flag_default<true>>(
        "Whether to use standard ligatures (`liga`, `clig`)."),
    style_only_field<TextElem, bool, "discretionary-ligatures", &text_fields::flag_default<false>>(
        "Whether to use discretionary ligatures (`dlig`)."),
    style_only_field<TextElem, bool, "historical-ligatures", &text_fields::flag_default<false>>(
        "Whether to use historical ligatures (`hlig`)."),
    text_property<text::NumberType, "number-type", &text_fields::kinds_info<ValueKind::Auto, ValueKind::Str>,
                  &text_fields::auto_value>("The kind of figures (`lnum`, `onum`); `auto` keeps the font's."),
    text_property<text::NumberWidth, "number-width", &text_fields::kinds_info<ValueKind::Auto, ValueKind::Str>,
                  &text_fields::auto_value>("The width of figures (`pnum`, `tnum`); `auto` keeps the font's."),
    style_only_field<TextElem, bool, "slashed-zero", &text_fields::flag_default<false>>(
        "Whether zeros are slashed (`zero`)."),
    style_only_field<TextElem, bool, "fractions", &text_fields::flag_default<false>>(
        "Whether to set fractions (`frac`)."),
    text_property<text::FontFeatures, "features", &text_fields::kinds_info<ValueKind::Array, ValueKind::Dictionary>,
                  &text_fields::empty_dict>("Raw OpenType features to apply."),
    text_fields::body_entry(),
    stored_field<TextElem, &TextElem::Fields::text>("text", "The text.", FieldFlag::Positional | FieldFlag::Required),
    text_internal_property<text::SpanOffset, "#span-offset">("The offset of a highlighted piece in its raw text."),
    text_internal_property<text::WeightDelta, "#weight-delta">("The weight change of strong emphasis."),
    text_internal_property<text::ItalicToggle, "#italic-toggle">("The italic flip of emphasis."),
    text_internal_property<text::Decorations, "#decorations">("The lines and highlights drawn along the text."),
    text_internal_property<text::Case, "#letter-case">("The case that `upper` and `lower` give content."),
    text_internal_property<text::SmallcapsMode, "#smallcaps">("The letters that small capitals replace."),
    text_internal_property<text::ShiftSettings, "#shift">("The sub- or superscript shift of the text."),
};

// `lang`: a Lang in style lists, default "en", innermost wins.
inline constexpr std::uint8_t text_lang_field = field_id<TextElem, "lang">;
// `dir`: auto or a direction in style lists, default auto, innermost wins.
inline constexpr std::uint8_t text_dir_field = field_id<TextElem, "dir">;

// A text element holding `text`.
[[nodiscard]] Content content_text(Str text);

} // namespace tessary::foundations
