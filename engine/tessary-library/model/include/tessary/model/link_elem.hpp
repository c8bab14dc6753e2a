// link_elem.hpp - link: content that points to a web or mail address or to a label.
//
// A URL written in markup becomes a link whose destination is the URL and whose body is
// the text the URL shows. Every URL, from markup or from the link function, passes the
// same check: between 1 and 8000 bytes, nothing else examined.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/element_record.hpp"

namespace tessary::model {

// The longest URL a link accepts, in UTF-8 bytes.
inline constexpr std::size_t max_url_bytes = 8000;

// The URL unchanged, or "URL is too long" (more than 8000 bytes) or "URL must not be
// empty".
[[nodiscard]] diag::StrResult<foundations::Str> link_url_check(foundations::Str text);

// Where a link goes: a URL (a string) or a label, resolved when the link is shown.
struct LinkDest {
    foundations::Value value;
};

struct LinkElem {
    struct Fields {
        LinkDest dest;
        foundations::Content body;
        static constexpr auto members = std::tuple{foundations::FieldMember{"dest", &Fields::dest},
                                                   foundations::FieldMember{"body", &Fields::body}};
    };
    static constexpr std::string_view debug_name = "LinkElem";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

// The text a bare URL shows: without a leading "mailto:" or "tel:" (case-sensitive),
// else the whole URL.
[[nodiscard]] foundations::Content link_body_from_url(const foundations::Str& url);
// A link to a checked URL whose body is the text the URL shows.
[[nodiscard]] foundations::Content link_from_url(foundations::Str url);

} // namespace tessary::model

namespace tessary::foundations {

template <>
struct FieldTraits<model::LinkDest> {
    [[nodiscard]] static Value to_value(const model::LinkDest& d) { return d.value; }
    [[nodiscard]] static bool equal(const model::LinkDest& a, const model::LinkDest& b);
    static void hash(platform::memo::SipHasher& h, const model::LinkDest& d);
    static void debug(std::string& out, const model::LinkDest& d);
    [[nodiscard]] static CastSpec describe();
};

// A string (a URL, checked) or a label.
template <>
struct Cast<model::LinkDest> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return v.is(ValueKind::Str) || v.is(ValueKind::Label);
    }
    [[nodiscard]] static diag::HintedResult<model::LinkDest> cast(Value v);
    [[nodiscard]] static CastSpec describe() { return FieldTraits<model::LinkDest>::describe(); }
};

} // namespace tessary::foundations
