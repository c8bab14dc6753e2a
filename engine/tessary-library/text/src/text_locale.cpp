// text_locale.cpp - a text locale as an element field: its value, hash and debug form.
#include "tessary/text/text_locale.hpp"

#include "tessary/foundations/values/dict.hpp"
#include "tessary/text/lang_text_fields.hpp"

namespace tessary::foundations {

// Gives a text locale its dictionary, hash and debug forms, each built from the language and the
// optional region. The dictionary keeps its "region" key even without a region, with none as the
// value.
Value FieldTraits<text::TextLocale>::to_value(const text::TextLocale& l)
{
    Dictionary out;
    out.insert(Str("lang"), FieldTraits<text::Lang>::to_value(l.lang));
    out.insert(Str("region"), l.region ? Value(Str(l.region->as_str())) : Value::none());
    return Value(std::move(out));
}

void FieldTraits<text::TextLocale>::hash(platform::memo::SipHasher& h, const text::TextLocale& l)
{
    h.write_str(l.lang.as_str());
    // A missing region is still written, so each locale feeds the hasher two strings.
    h.write_str(l.region ? l.region->as_str() : std::string_view());
}

void FieldTraits<text::TextLocale>::debug(std::string& out, const text::TextLocale& l)
{
    out += "Locale(";
    out += l.lang.as_str();
    // The dash belongs to the region: "Locale(en-US)" with one, "Locale(en)" without.
    if (l.region) {
        out += "-";
        out += l.region->as_str();
    }
    out += ")";
}

} // namespace tessary::foundations
