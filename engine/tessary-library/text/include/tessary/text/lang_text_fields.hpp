// lang_text_fields.hpp - the text element's language field, as style properties hold it.
//
// The text element keeps `lang` and `dir` only in style lists (text_lang_field and
// text_dir_field, element_text.hpp); language and direction code reads them through the
// style chain. A `lang` property holds a Lang.
#pragma once

#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/text/lang.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <string>

namespace tessary::text {

using foundations::text_dir_field;
using foundations::text_lang_field;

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
