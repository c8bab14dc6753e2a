// lang_text_fields.hpp - the text element's language and direction fields, as style
// properties hold them.
//
// The text element keeps `lang` and `dir` only in style lists, at these places of its
// field table; language and direction code reads them through the style chain.
#pragma once

#include "tessary/text/lang.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <cstdint>
#include <string>

namespace tessary::text {

// `lang`: a Lang, default "en", innermost wins.
inline constexpr std::uint8_t text_lang_field = 15;
// `dir`: auto or a direction, default auto, innermost wins.
inline constexpr std::uint8_t text_dir_field = 18;

} // namespace tessary::text

namespace tessary::foundations {

template <typename T>
struct FieldTraits;

template <>
struct FieldTraits<text::Lang> {
    [[nodiscard]] static Value to_value(const text::Lang& lang) { return text::lang_into_value(lang); }
    [[nodiscard]] static bool equal(const text::Lang& a, const text::Lang& b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, const text::Lang& lang) { h.write_str(lang.as_str()); }
    static void debug(std::string& out, const text::Lang& lang)
    {
        out += "Lang(\"";
        out += lang.as_str();
        out += "\")";
    }
    [[nodiscard]] static CastSpec describe() { return Cast<text::Lang>::describe(); }
};

} // namespace tessary::foundations
