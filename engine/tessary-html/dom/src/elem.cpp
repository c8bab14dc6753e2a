// elem.cpp - the fields, construction and set rules of html.elem and html.frame.
#include "tessary/html/elem.hpp"

#include "tessary/foundations/args_access.hpp"
#include "tessary/foundations/content_cast.hpp"
#include "tessary/foundations/element_styled.hpp"
#include "tessary/foundations/set_entry.hpp"

namespace tessary::html {

using foundations::Content;
using foundations::ContentOrNone;
using foundations::FieldFlag;

namespace {

HtmlAttrs elem_attrs_default() { return HtmlAttrs{}; }
ContentOrNone elem_body_default() { return ContentOrNone{}; }

} // namespace

constexpr foundations::FieldTableEntry HtmlElem::fields[] = {
    foundations::stored_field<HtmlElem, &Fields::tag>("tag", "The element's tag.",
                                                      FieldFlag::Positional | FieldFlag::Required),
    foundations::settable_field<HtmlElem, &Fields::attrs, "attrs", &elem_attrs_default>(
        "The element's HTML attributes."),
    foundations::settable_field<HtmlElem, &Fields::body, "body", &elem_body_default>(
        "The contents of the HTML element.\n\nThe body can be arbitrary Tessary content.", static_cast<std::uint64_t>(FieldFlag::Positional)),
};

constexpr foundations::FieldTableEntry FrameElem::fields[] = {
    foundations::stored_field<FrameElem, &Fields::body>("body", "The content that shall be laid out.",
                                                        FieldFlag::Positional | FieldFlag::Required),
};

namespace {

diag::SourceResult<Content> elem_construct(foundations::EngineContext&, foundations::Arguments& args)
{
    HtmlTagName tag = TESSARY_TRY(args.expect<HtmlTagName>("tag"));
    std::optional<HtmlAttrs> attrs = TESSARY_TRY(args.named<HtmlAttrs>("attrs"));
    std::optional<ContentOrNone> body = TESSARY_TRY(args.find<ContentOrNone>());
    return foundations::content_new<HtmlElem>({tag, std::move(attrs), std::move(body), HtmlParent{}});
}

diag::SourceResult<foundations::Styles> elem_set(foundations::EngineContext&, foundations::Arguments& args)
{
    foundations::Styles styles;
    TESSARY_TRY((foundations::set_named_field<HtmlElem, HtmlAttrs, "attrs">(args, styles)));
    if (std::optional<ContentOrNone> body = TESSARY_TRY(args.find<ContentOrNone>()))
        styles.push(foundations::StyleProperty::make(HtmlElem::table, foundations::field_id<HtmlElem, "body">,
                                                     std::move(*body)));
    return styles;
}

diag::SourceResult<Content> frame_construct(foundations::EngineContext&, foundations::Arguments& args)
{
    Content body = TESSARY_TRY(args.expect<Content>("body"));
    return foundations::content_new<FrameElem>({std::move(body)});
}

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
        foundations::element_table<HtmlElem>("elem", "Elem", elem_docs, HtmlElem::fields);
    t.element_construct = &elem_construct;
    t.element_set = &elem_set;
    return t;
}

constexpr foundations::ElementTable frame_make_table()
{
    foundations::ElementTable t =
        foundations::element_table<FrameElem>("frame", "Frame", frame_docs, FrameElem::fields);
    t.element_construct = &frame_construct;
    t.element_set = &frame_set;
    return t;
}

} // namespace

constinit const foundations::ElementTable HtmlElem::table = elem_make_table();
constinit const foundations::ElementTable FrameElem::table = frame_make_table();

HtmlNode& HtmlNode::with_attr(std::string_view name, foundations::Str value)
{
    attrs.push(HtmlAttrName::constant(name), std::move(value));
    return *this;
}

HtmlNode& HtmlNode::with_css(const std::string& css)
{
    if (!css.empty())
        attrs.push(HtmlAttrName::constant("style"), foundations::Str(css));
    return *this;
}

Content HtmlNode::build() const
{
    std::optional<HtmlAttrs> stored;
    if (!attrs.empty())
        stored = attrs;
    std::optional<ContentOrNone> stored_body;
    if (body)
        stored_body = ContentOrNone{*body};
    return foundations::content_new<HtmlElem>({tag, std::move(stored), std::move(stored_body), HtmlParent{}});
}

Content html_role_styled(Content content, std::string_view role)
{
    return foundations::content_styled(
        std::move(content),
        foundations::StyleProperty::make(HtmlElem::table, html_role_field,
                                         std::optional<foundations::Str>(foundations::Str(role))));
}

} // namespace tessary::html
