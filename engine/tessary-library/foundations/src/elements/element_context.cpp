// element_context.cpp - the context element's table.
#include "tessary/foundations/elements/element_context.hpp"

#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/elements/element_function.hpp"

namespace tessary::foundations {

constexpr FieldTableOf<ContextElem::Fields> ContextElem::fields = field_table<ContextElem>();

namespace {

// The element registers no field, so the generic equality would find any two equal.
bool equal(const Content& a, const Content& b)
{
    return content_fields<ContextElem>(a).func == content_fields<ContextElem>(b).func;
}

constexpr ElementTable element_context_make_table()
{
    ElementTable t =
        declared_element_table<ContextElem, Constructor::Own>("context", "Context", "Executes a `context` block.");
    t.element_construct = &construct_refused;
    t.element_capability = &element_entries::only_marker<Locatable>;
    t.element_eq = &equal;
    return t;
}

} // namespace

constinit const ElementTable ContextElem::table = element_context_make_table();

Content content_context(Func func) { return content_new<ContextElem>({.func = std::move(func)}); }

} // namespace tessary::foundations
