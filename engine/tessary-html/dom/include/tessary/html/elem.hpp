// elem.hpp - html.elem, the one node of the HTML target, and html.frame.
//
// An html.elem is a tag, an optional attribute list and an optional body of any content.
// The HTML show rules turn the library's elements into it, the typed element functions
// build it from typed arguments, and documents write it directly. html.frame marks content
// that the HTML document writer lays out as paged content and embeds as an inline SVG
// picture; in paged output it is its body in place.
//
// html.elem also has a style-only property `role` (field id 4, an optional text): the ARIA
// role that the HTML show rules attach to content another rule turns into HTML (footnote
// references, back-links, citation groups). Nothing in the engine reads it back.
#pragma once

#include "tessary/foundations/content/content_or_none.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/values/location.hpp"
#include "tessary/html/names.hpp"

#include <optional>
#include <string_view>

namespace tessary::html {

// The element's internal parent, never set by the engine; hashed and shown in the debug
// text, never compared.
struct HtmlParent {
    std::optional<foundations::Location> location;
};

struct HtmlElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        HtmlTagName tag;
        foundations::Settable<HtmlAttrs> attrs;
        foundations::Settable<foundations::ContentOrNone> body;
        HtmlParent parent;
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::tag, "tag">("The element's tag.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::settable<&Fields::attrs, "attrs", [] { return HtmlAttrs{}; }>("The element's HTML attributes."),
            foundations::settable<&Fields::body, "body", [] { return foundations::ContentOrNone{}; }>(
                "The contents of the HTML element.\n\nThe body can be arbitrary Tessary content.",
                foundations::FieldFlag::Positional),
            foundations::internal<&Fields::parent, "parent">()};
    };
    static constexpr std::string_view debug_name = "HtmlElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

struct FrameElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Content body;
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::body, "body">(
                "The content that shall be laid out.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "FrameElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// The style-only field of the ARIA role.
inline constexpr std::uint8_t html_role_field = 4;

// The node of a rule: a tag, its attributes in the order appended, and its body.
struct HtmlNode {
    HtmlTagName tag;
    HtmlAttrs attrs;
    std::optional<foundations::Content> body;  // none: no body

    [[nodiscard]] static HtmlNode of(std::string_view tag) { return HtmlNode{HtmlTagName::constant(tag), {}, {}}; }
    [[nodiscard]] static HtmlNode of(std::string_view tag, foundations::Content body)
    {
        return HtmlNode{HtmlTagName::constant(tag), {}, std::move(body)};
    }
    // Appends one attribute.
    HtmlNode& with_attr(std::string_view name, foundations::Str value);
    // Appends `style` with the text unless it is empty.
    HtmlNode& with_css(const std::string& css);
    // The html.elem content: `attrs` set when it holds a pair, `body` set when given.
    [[nodiscard]] foundations::Content build() const;
};

// The content styled with the `role` property of html.elem.
[[nodiscard]] foundations::Content html_role_styled(foundations::Content content, std::string_view role);

} // namespace tessary::html

namespace tessary::foundations {

template <>
struct FieldTraits<html::HtmlParent> {
    [[nodiscard]] static Value to_value(const html::HtmlParent&) { return Value::none(); }
    [[nodiscard]] static bool equal(const html::HtmlParent&, const html::HtmlParent&) { return true; }
    static void hash(platform::memo::SipHasher& h, const html::HtmlParent& p)
    {
        h.write_u8(p.location ? 1 : 0);
        if (p.location) {
            h.write_u64(p.location->low);
            h.write_u64(p.location->high);
        }
    }
    static void debug(std::string& out, const html::HtmlParent& p)
    {
        out += p.location ? "Some(Location(" + std::to_string(p.location->low) + ", " +
                                std::to_string(p.location->high) + "))"
                          : "None";
    }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::None); }
};

} // namespace tessary::foundations
