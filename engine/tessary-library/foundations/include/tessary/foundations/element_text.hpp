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

namespace text_fields {

[[nodiscard]] inline CastSpec lang_info() { return CastSpec::of_kind(ValueKind::Str); }
[[nodiscard]] inline std::optional<Value> lang_default() { return Value(Str("en")); }
[[nodiscard]] inline CastSpec dir_info() { return Cast<Smart<layout::Direction>>::describe(); }
[[nodiscard]] inline std::optional<Value> dir_default() { return Value::auto_(); }

} // namespace text_fields

inline constexpr FieldTableEntry TextElem::fields[] = {
    style_field<TextElem, "lang", &text_fields::lang_info, &text_fields::lang_default>(
        "The language of the text, as an ISO 639 language code."),
    style_field<TextElem, "dir", &text_fields::dir_info, &text_fields::dir_default>(
        "The dominant direction of text and inline objects; `auto` follows the language."),
    stored_field<TextElem, &TextElem::Fields::text>("text", "The text.", FieldFlag::Positional | FieldFlag::Required),
};

// `lang`: a Lang in style lists, default "en", innermost wins.
inline constexpr std::uint8_t text_lang_field = field_id<TextElem, "lang">;
// `dir`: auto or a direction in style lists, default auto, innermost wins.
inline constexpr std::uint8_t text_dir_field = field_id<TextElem, "dir">;

// A text element holding `text`.
[[nodiscard]] Content content_text(Str text);

} // namespace tessary::foundations
