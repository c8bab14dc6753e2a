// element_text.hpp - the text element: one run of characters.
//
// The record holds the string alone. How text looks is decided by settable properties
// that live only in style lists; every read of one goes through the style chain. The
// declarations list, in the element's field order, the properties built so far and the
// string; the text module's set rule reads its arguments from them.
#pragma once

#include "tessary/foundations/calls/args.hpp"
#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/values/direction_value.hpp"
#include "tessary/foundations/elements/element_field_table.hpp"
#include "tessary/foundations/elements/element_record.hpp"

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

// The size read back: the folded size made absolute against 11pt, the size of text that
// no rule sizes.
[[nodiscard]] std::optional<Value> size_read(const Content& content, const StyleChain& styles);

// The entry of a property whose values have the text module's type T: every read goes
// through the style chain, as for a style-only field; the typed reads are the text
// module's. `Read` replaces the read from the styles.
template <typename T, CastSpec (*TypeInfo)(), std::optional<Value> (*Default)(), auto Read = nullptr>
struct PropertyEntry {
    using MakesFieldEntry = void;
    template <typename E, auto Member, FieldName Name>
    [[nodiscard]] static constexpr FieldTableEntry entry(std::string_view docs, std::uint64_t flags)
    {
        FieldTableEntry f = style_field<E, Name, TypeInfo, Default>(docs);
        f.flags = flags;
        f.value_type = style_type_id<T>;
        if constexpr (!std::is_null_pointer_v<decltype(Read)>)
            f.field_get_or_style = Read;
        return f;
    }
};

// A property of the text module's type T, read from the arguments with T's cast (the
// text module's) or with `Read`.
template <typename T, FieldName Name, CastSpec (*TypeInfo)(), std::optional<Value> (*Default)(), auto Read = nullptr,
          auto StyleRead = nullptr>
[[nodiscard]] consteval auto property(std::string_view docs)
{
    return style_only<T, Name, PropertyEntry<T, TypeInfo, Default, StyleRead>{}, Read>(docs);
}

// A property that no script sets (the weight delta of strong text, the decorations of an
// underline): set-rule entries of the text element that other elements write. Names
// start with "#", which no script can spell, and the lookup by name never finds them.
template <typename T, FieldName Name>
[[nodiscard]] consteval auto internal_property(std::string_view docs)
{
    return hidden<T, Name, PropertyEntry<T, &kinds_info<ValueKind::None>, &no_value>{}>(docs);
}

} // namespace text_fields

} // namespace tessary::foundations

// The reads of the size and the fill, which may also be given positionally (before or
// after the body); a fill is checked as a paint of glyphs.
namespace tessary::text {
[[nodiscard]] diag::SourceResult<std::optional<TextSize>> read_text_size(foundations::Arguments& args);
[[nodiscard]] diag::SourceResult<std::optional<visualize::Paint>> read_text_fill(foundations::Arguments& args);
} // namespace tessary::text

namespace tessary::foundations {

struct TextElem {
    struct Fields {
        [[no_unique_address]] ByName by_name{};
        Str text;
        static constexpr auto members = [] {
            namespace tf = text_fields;
            using K = ValueKind;
            return std::tuple{
                tf::property<text::FontList, "font", &tf::kinds_info<K::Str, K::Dictionary, K::Array>, &tf::font_default>(
                    "The font families to use, in order of preference."),
                style_only<bool, "fallback", &tf::flag_default<true>>(
                    "Whether other fonts may serve characters that the listed families lack."),
                tf::property<text::FontStyle, "style", &tf::kinds_info<K::Str>, &tf::style_default>(
                    "The style of the font: normal, italic or oblique."),
                tf::property<text::TextWeight, "weight", &tf::kinds_info<K::Int, K::Str>, &tf::weight_default>(
                    "The weight of the font."),
                tf::property<text::FontStretch, "stretch", &tf::kinds_info<K::Ratio>, &tf::stretch_default>(
                    "The width of the glyphs, as a ratio of the normal width."),
                tf::property<text::TextSize, "size", &tf::kinds_info<K::Length>, &tf::size_default, &text::read_text_size,
                             &tf::size_read>("The size of the glyphs; the basis of the em unit."),
                tf::property<visualize::Paint, "fill", &tf::kinds_info<K::Color, K::Gradient, K::Tiling>, &tf::fill_default,
                             &text::read_text_fill>("The paint of the glyphs."),
                tf::property<text::TextStroke, "stroke",
                             &tf::kinds_info<K::None, K::Length, K::Color, K::Gradient, K::Tiling, K::Dictionary>,
                             &tf::none_value>("How to stroke the outlines of the glyphs."),
                style_only<layout::Length, "tracking", &tf::zero_length>("The space added between characters."),
                style_only<layout::Rel, "spacing", &tf::full_spacing>(
                    "The width of word spaces, relative to the font's space."),
                tf::property<text::CjkLatinSpacing, "cjk-latin-spacing", &tf::kinds_info<K::None, K::Auto>,
                             &tf::auto_value>("Whether space is added between CJK and Latin characters."),
                style_only<layout::Length, "baseline", &tf::zero_length>("The shift of the baseline."),
                style_only<bool, "overhang", &tf::flag_default<true>>(
                    "Whether some glyphs may hang into the margin in justified text."),
                tf::property<text::TopEdgeSetting, "top-edge", &tf::kinds_info<K::Str, K::Length>, &tf::top_edge_default>(
                    "The top end of the frame around the text."),
                tf::property<text::BottomEdgeSetting, "bottom-edge", &tf::kinds_info<K::Str, K::Length>,
                             &tf::bottom_edge_default>("The bottom end of the frame around the text."),
                tf::property<text::Lang, "lang", &tf::kinds_info<K::Str>, &tf::lang_default>(
                    "The language of the text, as an ISO 639 language code."),
                tf::property<std::optional<text::Region>, "region", &tf::kinds_info<K::None, K::Str>, &tf::none_value>(
                    "The region of the text, as an ISO 3166-1 alpha-2 code."),
                tf::property<text::TextScript, "script", &tf::kinds_info<K::Auto, K::Str>, &tf::auto_value>(
                    "The OpenType writing script; `auto` chooses one per run of text."),
                tf::property<text::TextDir, "dir", &tf::dir_info, &tf::auto_value>(
                    "The dominant direction of text and inline objects; `auto` follows the language."),
                style_only<Smart<bool>, "hyphenate", &tf::auto_flag>(
                    "Whether to hyphenate; `auto` hyphenates exactly when the paragraph is justified."),
                tf::property<text::Costs, "costs", &tf::kinds_info<K::Dictionary>, &tf::costs_default>(
                    "The costs of line-breaking and page-breaking choices."),
                style_only<bool, "kerning", &tf::flag_default<true>>("Whether to kern (`kern`)."),
                style_only<bool, "alternates", &tf::flag_default<false>>("Whether to use stylistic alternates (`salt`)."),
                tf::property<text::StylisticSets, "stylistic-set", &tf::kinds_info<K::None, K::Int, K::Array>,
                             &tf::empty_array>("The stylistic sets to use, 1 to 20 (`ss01` to `ss20`)."),
                style_only<bool, "ligatures", &tf::flag_default<true>>(
                    "Whether to use standard ligatures (`liga`, `clig`)."),
                style_only<bool, "discretionary-ligatures", &tf::flag_default<false>>(
                    "Whether to use discretionary ligatures (`dlig`)."),
                style_only<bool, "historical-ligatures", &tf::flag_default<false>>(
                    "Whether to use historical ligatures (`hlig`)."),
                tf::property<text::NumberType, "number-type", &tf::kinds_info<K::Auto, K::Str>, &tf::auto_value>(
                    "The kind of figures (`lnum`, `onum`); `auto` keeps the font's."),
                tf::property<text::NumberWidth, "number-width", &tf::kinds_info<K::Auto, K::Str>, &tf::auto_value>(
                    "The width of figures (`pnum`, `tnum`); `auto` keeps the font's."),
                style_only<bool, "slashed-zero", &tf::flag_default<false>>("Whether zeros are slashed (`zero`)."),
                style_only<bool, "fractions", &tf::flag_default<false>>("Whether to set fractions (`frac`)."),
                tf::property<text::FontFeatures, "features", &tf::kinds_info<K::Array, K::Dictionary>, &tf::empty_dict>(
                    "Raw OpenType features to apply."),
                parameter<Content, "body", &tf::empty_body>("The content to style."),
                field<&Fields::text, "text">("The text.", FieldFlag::Positional | FieldFlag::Required),
                tf::internal_property<text::SpanOffset, "#span-offset">("The offset of a highlighted piece in its raw text."),
                tf::internal_property<text::WeightDelta, "#weight-delta">("The weight change of strong emphasis."),
                tf::internal_property<text::ItalicToggle, "#italic-toggle">("The italic flip of emphasis."),
                tf::internal_property<text::Decorations, "#decorations">("The lines and highlights drawn along the text."),
                tf::internal_property<text::Case, "#letter-case">("The case that `upper` and `lower` give content."),
                tf::internal_property<text::SmallcapsMode, "#smallcaps">("The letters that small capitals replace."),
                tf::internal_property<text::ShiftSettings, "#shift">("The sub- or superscript shift of the text."),
            };
        }();
    };
    static constexpr std::string_view debug_name = "TextElem";
    static const FieldTableOf<Fields> fields;
    static const ElementTable table;
};

inline constexpr FieldTableOf<TextElem::Fields> TextElem::fields = field_table<TextElem>();

// `lang`: a Lang in style lists, default "en", innermost wins.
inline constexpr std::uint8_t text_lang_field = field_id<TextElem, "lang">;
// `dir`: auto or a direction in style lists, default auto, innermost wins.
inline constexpr std::uint8_t text_dir_field = field_id<TextElem, "dir">;

// A text element holding `text`.
[[nodiscard]] Content content_text(Str text);

} // namespace tessary::foundations
