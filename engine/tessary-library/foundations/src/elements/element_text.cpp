// element_text.cpp - the text element's table and entries.
#include "tessary/foundations/elements/element_text.hpp"

#include "elements/text_field_entries.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/calls/routines.hpp"

namespace tessary::foundations {

namespace {

// The set rule is the text module's (it casts the properties and checks fonts); where it
// is not handed in, no argument is taken and the caller rejects what is left.
diag::SourceResult<Styles> element_text_set(EngineContext& engine, Arguments& args)
{
    if (engine.routines == nullptr || engine.routines->text_set == nullptr)
        return Styles();
    return engine.routines->text_set(engine, args);
}

// The set rule runs first, so a size or a paint given positionally may stand before or
// after the body; a call without properties returns the body itself.
diag::SourceResult<Content> element_text_construct(EngineContext& engine, Arguments& args)
{
    Styles styles = TESSARY_TRY(element_text_set(engine, args));
    Content body = TESSARY_TRY(args.expect<Content>("body"));
    return content_styled_with_map(std::move(body), std::move(styles));
}

// Every name of the table but `body`, which is a parameter of the call, and the internal
// properties, which scripts never reach.
std::optional<std::uint8_t> field_id_by_name(std::string_view name)
{
    if (name == "body" || name.starts_with('#'))
        return std::nullopt;
    return find_field_id(TextElem::fields, name);
}

void element_text_debug(const Content& content, std::string& out)
{
    out += "Text(";
    out += content_fields<TextElem>(content).text.view();
    out += ')';
}

constexpr ElementTable element_text_make_table()
{
    ElementTable t = element_table<TextElem>(
        "text", "Text",
        "Sets how text looks and is laid out: in a set rule for everything that follows, or called with a body "
        "for that body alone.",
        TextElem::fields);
    t.element_construct = &element_text_construct;
    t.element_set = &element_text_set;
    t.element_field_id = &field_id_by_name;
    t.element_capability = &detail::plain_text_source<TextElem>;
    t.element_debug = &element_text_debug;
    t.element_repr = &detail::bracketed_text<TextElem>;
    return t;
}

} // namespace

constinit const ElementTable TextElem::table = element_text_make_table();

namespace text_fields {

std::optional<Value> empty_body()
{
    static const Content empty = content_empty();
    return Value(empty);
}

std::optional<Value> costs_default()
{
    Dictionary costs;
    for (const char* key : {"hyphenation", "runt", "widow", "orphan"})
        costs.insert(Str(key), Value(layout::Ratio{1.0}));
    return Value(std::move(costs));
}

std::optional<Value> size_read(const Content&, const StyleChain& styles)
{
    const layout::Length eleven = layout::Length::from_pt(11.0);
    const std::optional<Value> folded = style_chain_field_value(styles, TextElem::table, field_id<TextElem, "size">);
    if (!folded || !folded->is(ValueKind::Length))
        return Value(eleven);
    const layout::Length size = folded->as_length();
    return Value(layout::Length{size.abs + size.em.get() * eleven.abs, {}});
}

} // namespace text_fields

Content content_text(Str text) { return content_new<TextElem>({.text = std::move(text)}); }

} // namespace tessary::foundations
