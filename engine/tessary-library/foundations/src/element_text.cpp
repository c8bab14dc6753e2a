// element_text.cpp - the text element's table and entries.
#include "tessary/foundations/element_text.hpp"

#include "text_field_entries.hpp"

#include "tessary/foundations/args_access.hpp"
#include "tessary/foundations/content_cast.hpp"

namespace tessary::foundations {

namespace {

// A call with only a body returns the body itself; the properties that would style it
// come with the text properties of the style lists.
diag::SourceResult<Content> construct(EngineContext&, Arguments& args)
{
    return args.expect<Content>("body");
}

void debug(const Content& content, std::string& out)
{
    out += "Text(";
    out += content_fields<TextElem>(content).text.view();
    out += ')';
}

constexpr ElementTable make_table()
{
    ElementTable t = element_table<TextElem>(
        "text", "Text",
        "Sets how text looks and is laid out: in a set rule for everything that follows, or called with a body "
        "for that body alone.",
        TextElem::fields);
    t.element_construct = &construct;
    t.element_capability = &detail::plain_text_source<TextElem>;
    t.element_debug = &debug;
    t.element_repr = &detail::bracketed_text<TextElem>;
    return t;
}

} // namespace

constinit const ElementTable TextElem::table = make_table();

Content content_text(Str text) { return content_new<TextElem>({std::move(text)}); }

} // namespace tessary::foundations
