// elem.cpp - the tables of html.elem and html.frame.
#include "tessary/html/elem.hpp"

#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/elements/element_styled.hpp"

namespace tessary::html {

using foundations::Content;
using foundations::ContentOrNone;
using foundations::FieldFlag;

// Defines, at compile time, the field tables and element tables of the two elements, and turns an
// HtmlNode into html.elem content. A node is a builder: with_attr and with_css append to its
// attribute list and return the node itself, so calls chain, and build copies the tag, attributes
// and body into a new HtmlElem. html_role_styled takes another way: it makes no node but wraps
// content in a style on HtmlElem's table.
constexpr foundations::FieldTableOf<HtmlElem::Fields> HtmlElem::fields = foundations::field_table<HtmlElem>();
constexpr foundations::FieldTableOf<FrameElem::Fields> FrameElem::fields = foundations::field_table<FrameElem>();

namespace {

// A set rule of frame gives nothing, yet frame may stand in one.
diag::SourceResult<foundations::Styles> frame_set(foundations::EngineContext&, foundations::Arguments&)
{
    return foundations::Styles{};
}

constexpr std::string_view elem_docs =
    "An HTML element that can contain Tessary content.\n\n"
    "Tessary's HTML export automatically generates the appropriate tags for most elements. However, sometimes, it "
    "is desirable to retain more control. For example, when using Tessary to generate your blog, you could use "
    "this function to wrap each article in an `<article>` tag.\n\n"
    "Tessary is aware of what is valid HTML. A tag and its attributes must form syntactically valid HTML. Some "
    "tags, like `meta` do not accept content. Hence, you must not provide a body for them.\n\n"
    "If you create an `html`, `head` or `body` element with this function yourself, Tessary leaves out the "
    "ones it would otherwise write around the document.";

constexpr std::string_view frame_docs =
    "An element that lays out its content as an inline SVG.\n\n"
    "Sometimes, converting Tessary content to HTML is not desirable. This can be the case for plots and other "
    "content that relies on positioning and styling to convey its message.\n\n"
    "This function allows you to use the Tessary layout engine that would also be used for PDF, SVG, and PNG "
    "export to render a part of your document exactly how it would appear when exported in one of these formats. "
    "It embeds the content as an inline SVG.";

constexpr foundations::ElementTable elem_make_table()
{
    foundations::ElementTable t =
        foundations::declared_element_table<HtmlElem>("elem", "Elem", elem_docs);
    return t;
}

constexpr foundations::ElementTable frame_make_table()
{
    foundations::ElementTable t =
        foundations::declared_element_table<FrameElem>("frame", "Frame", frame_docs);
    // Replaces the set hook alone; the rest stays as declared_element_table filled it in.
    t.element_set = &frame_set;
    return t;
}

} // namespace

// constinit makes the compiler reject a table that would need code at start-up, so both tables are
// complete before any dynamic initializer could read them or take their address.
constinit const foundations::ElementTable HtmlElem::table = elem_make_table();
constinit const foundations::ElementTable FrameElem::table = frame_make_table();

// The name goes through HtmlAttrName::constant and not html_attr_new, so its characters are not
// checked here; pass names fixed in the engine's code. A second call with the same name appends a
// second pair instead of replacing the first.
HtmlNode& HtmlNode::with_attr(std::string_view name, foundations::Str value)
{
    attrs.push(HtmlAttrName::constant(name), std::move(value));
    return *this;
}

HtmlNode& HtmlNode::with_css(const std::string& css)
{
    // An empty text adds no style attribute, so a caller may pass on a property list that ended up
    // with no entries, as rule_image does for an image with no size or scaling set.
    if (!css.empty())
        attrs.push(HtmlAttrName::constant("style"), foundations::Str(css));
    return *this;
}

Content HtmlNode::build() const
{
    // An empty list leaves the field unset instead of setting it to an empty list.
    std::optional<HtmlAttrs> stored;
    if (!attrs.empty())
        stored = attrs;
    // There are two layers here: the outer optional says whether the field is set, ContentOrNone
    // what it is set to. A node without a body, such as the img of rule_image, stays unset, which
    // differs from an explicit none.
    std::optional<ContentOrNone> stored_body;
    if (body)
        stored_body = ContentOrNone{*body};
    return foundations::content_new<HtmlElem>({.tag = tag,
                                               .attrs = std::move(stored),
                                               .body = std::move(stored_body),
                                               .parent = HtmlParent{}});
}

Content html_role_styled(Content content, std::string_view role)
{
    // The role travels as a style, so it can be given to content that is not an HTML node yet,
    // such as the link element rule_footnote passes in.
    return foundations::content_styled(
        std::move(content),
        foundations::StyleProperty::make(HtmlElem::table, html_role_field,
                                         std::optional<foundations::Str>(foundations::Str(role))));
}

} // namespace tessary::html
