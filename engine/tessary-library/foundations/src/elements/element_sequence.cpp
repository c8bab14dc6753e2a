// element_sequence.cpp - the sequence element's table and entries, and the empty content.
#include "tessary/foundations/elements/element_sequence.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/casts/array_list_cast.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/content/content_repr.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/utils/immortal.hpp"

namespace tessary::foundations {

// Defines the element that holds a list of contents, and the functions that build it.
// content_sequence is the normal way in: it makes an element only for two or more items, and uses
// content_empty, a shared sequence without children, for none.
constexpr FieldTableOf<SequenceElem::Fields> SequenceElem::fields = field_table<SequenceElem>();

namespace {

// "Sequence [a, b]".
void element_sequence_debug(const Content& content, std::string& out)
{
    out += "Sequence ";
    FieldTraits<std::vector<Content>>::debug(out, sequence_children(content));
}

std::string repr(const Content& content)
{
    const auto& children = sequence_children(content);
    // Empty content shows as empty brackets, without the "sequence" prefix.
    if (children.empty())
        return "[]";
    std::vector<std::string> pieces;
    pieces.reserve(children.size());
    for (const Content& child : children)
        pieces.push_back(content_repr(child));
    return "sequence" + repr_paren_list(pieces, false);
}

constexpr ElementTable element_sequence_make_table()
{
    ElementTable t = declared_element_table<SequenceElem>("sequence", "Sequence", "A sequence of content.");
    t.element_debug = &element_sequence_debug;
    t.element_repr = &repr;
    return t;
}

} // namespace

constinit const ElementTable SequenceElem::table = element_sequence_make_table();

Content content_empty()
{
    // Made once, on the first call, and handed out from then on, so empty content costs no new
    // element.
    static utils::Immortal<Content> shared(content_new<SequenceElem>({}));
    return shared.get();
}

Content content_sequence(std::vector<Content> items)
{
    if (items.empty())
        return content_empty();
    // A single item is returned as it is, so no sequence of one child comes from here. Items that
    // are sequences themselves are kept as children and not flattened: a pair and a space give two
    // children, not three.
    if (items.size() == 1)
        return std::move(items.front());
    return content_new<SequenceElem>({.children = std::move(items)});
}

} // namespace tessary::foundations
