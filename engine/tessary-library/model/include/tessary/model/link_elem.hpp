// link_elem.hpp - link: content that points to a web, mail or telephone address, to a
// position on a page, to a location, or to the element a label names.
//
// A URL written in markup becomes a link whose destination is the URL and whose body is
// the text the URL shows. Every URL, from markup or from the link function, passes the
// same check: between 1 and 8000 bytes, nothing else examined. A label is looked up only
// when the link is shown, so a label that is missing or found twice fails there. Every
// shown link has an alternative text that says where it leads, in the text language.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/introspection/layout_index.hpp"

#include <variant>

namespace tessary::model {

// The longest URL a link accepts, in UTF-8 bytes.
inline constexpr std::size_t max_url_bytes = 8000;

// The URL unchanged, or "URL is too long" (more than 8000 bytes) or "URL must not be
// empty".
[[nodiscard]] diag::StrResult<foundations::Str> link_url_check(foundations::Str text);

// Where a link goes: a URL (a string), a position (the dictionary of "page", "x" and "y"
// in that order, x and y absolute lengths), a location, or a label, resolved when the
// link is shown.
struct LinkDest {
    foundations::Value value;
};

// Where a shown link leads.
struct LinkDestination {
    std::variant<foundations::Str, introspection::Position, foundations::Location> value;
    friend bool operator==(const LinkDestination&, const LinkDestination&) = default;
};

struct LinkElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        LinkDest dest;
        foundations::Content body;
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::dest, "dest">(
                "The destination the link points to.",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::field<&Fields::body, "body">(
                "The content that should become a link.",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "LinkElem";
    // The style-only destination of the enclosing link (none outside any link); no field
    // of the table.
    static constexpr std::uint8_t current_destination_field = 2;
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// The text a bare URL shows: without a leading "mailto:" or "tel:" (case-sensitive),
// else the whole URL.
[[nodiscard]] foundations::Content link_body_from_url(const foundations::Str& url);
// A link to a checked URL whose body is the text the URL shows.
[[nodiscard]] foundations::Content link_from_url(foundations::Str url);

// The destination of the link that encloses the place of `styles`, and the styles a
// shown link's body is laid out under: inside a link to `dest`.
[[nodiscard]] std::optional<LinkDestination> link_current_destination(const foundations::StyleChain& styles);
[[nodiscard]] foundations::Styles link_body_styles(LinkDestination dest);

// The link's destination: a label is looked up in the layout index (a label that is
// missing or not unique fails at the link's span).
[[nodiscard]] diag::SourceResult<LinkDestination> resolve_link_dest(const foundations::Content& link,
                                                                    foundations::EngineContext& engine);

// What a link leads to, in words: "Email a@b" for "mailto:a@b", "Telephone 12" for
// "tel:12", another URL as it is; "page 3" for a position on page 3; for a location the
// referenced element's supplement and number ("Section 2.1"), or its supplement and
// page ("Figure, page 4") when it is not numbered, or the page alone.
[[nodiscard]] diag::SourceResult<foundations::Str> link_alt_text(const LinkDestination& dest,
                                                                 foundations::EngineContext& engine,
                                                                 const foundations::StyleChain& styles);

// "page" in the text language, a space and the number of the location's page in the
// page numbering in force there ("1" when there is none).
[[nodiscard]] diag::SourceResult<foundations::Str> link_page_text(foundations::EngineContext& engine,
                                                                  foundations::Location location,
                                                                  const foundations::StyleChain& styles);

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

template <>
struct FieldTraits<model::LinkDestination> {
    // A URL as its string, a position as its dictionary, a location as itself.
    [[nodiscard]] static Value to_value(const model::LinkDestination& d);
    [[nodiscard]] static bool equal(const model::LinkDestination& a, const model::LinkDestination& b)
    {
        return a == b;
    }
    static void hash(platform::memo::SipHasher& h, const model::LinkDestination& d);
    static void debug(std::string& out, const model::LinkDestination& d);
};

// A string or a symbol (a URL, checked), a dictionary (a position, checked), a
// location, or a label.
template <>
struct Cast<model::LinkDest> {
    [[nodiscard]] static bool is(const Value& v) noexcept;
    [[nodiscard]] static diag::HintedResult<model::LinkDest> cast(Value v);
    [[nodiscard]] static CastSpec describe() { return FieldTraits<model::LinkDest>::describe(); }
};

} // namespace tessary::foundations
