// element_text.cpp - the text element's table and entries.
#include "tessary/foundations/element_text.hpp"

#include "tessary/foundations/args_access.hpp"
#include "tessary/foundations/content_cast.hpp"

namespace tessary::foundations {

const FieldTableEntry TextElem::fields[] = {
    stored_field<TextElem, &TextElem::Fields::text>("text", "The text.", FieldFlag::Positional | FieldFlag::Required),
};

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

std::string repr(const Content& content) { return "[" + content_fields<TextElem>(content).text.str() + "]"; }

void plain_text(const Content& content, std::string& out) { out += content_fields<TextElem>(content).text.view(); }

constexpr PlainTextOps plain_text_ops{&plain_text};

const void* capability(CapabilityId id) { return id == PlainTextSource::id ? &plain_text_ops : nullptr; }

constexpr ElementTable make_table()
{
    ElementTable t = element_table<TextElem>(
        "text", "Text",
        "Customizes the look and layout of text in a variety of ways.\n\nThis function is used frequently, both "
        "with set rules and directly. While the set rule is often the simpler choice, calling the `text` function "
        "directly can be useful when passing text as an argument to another function.",
        TextElem::fields);
    t.element_construct = &construct;
    t.element_capability = &capability;
    t.element_debug = &debug;
    t.element_repr = &repr;
    return t;
}

} // namespace


const ElementTable TextElem::table = make_table();

Content content_text(Str text) { return content_new<TextElem>({std::move(text)}); }

} // namespace tessary::foundations
