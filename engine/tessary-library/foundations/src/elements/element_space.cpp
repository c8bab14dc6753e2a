// element_space.cpp - the tables of the space and paragraph-break elements.
#include "tessary/foundations/elements/element_space.hpp"

#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/utils/immortal.hpp"

namespace tessary::foundations {

// Defines the space and paragraph-break elements and one shared instance of each. Both are
// transparent to labels, but only the space also supplies plain text.
constexpr FieldTableOf<SpaceElem::Fields> SpaceElem::fields = field_table<SpaceElem>();
constexpr FieldTableOf<ParbreakElem::Fields> ParbreakElem::fields = field_table<ParbreakElem>();

namespace {

// Labels pass over a space, and its plain text is one space character.
const void* space_capability(CapabilityId id)
{
    // Both entries are static because their addresses are returned and used after the call has
    // ended.
    static constexpr MarkerOps transparent{};
    // Appends to the text already gathered, so words on both sides of a space stay apart in the
    // result.
    static constexpr PlainTextOps plain{[](const Content&, std::string& out) { out += ' '; }};
    if (id == LabelTransparent::id)
        return &transparent;
    if (id == PlainTextSource::id)
        return &plain;
    // Null tells the asker that a space lacks the capability, which is how element_can reads it.
    return nullptr;
}

constexpr ElementTable make_space_table()
{
    ElementTable t = declared_element_table<SpaceElem>("space", "Space", "A text space.");
    t.element_capability = &space_capability;
    // Shows the space as "[ ]", so that it differs from empty content, which shows as "[]".
    t.element_repr = &space_repr;
    return t;
}

constexpr ElementTable make_parbreak_table()
{
    ElementTable t = declared_element_table<ParbreakElem>(
        "parbreak", "Paragraph Break", "Ends the current paragraph; in markup, an empty line does the same.");
    t.element_capability = &element_entries::only_marker<LabelTransparent>;  // labels pass over it
    return t;
}

} // namespace

constinit const ElementTable SpaceElem::table = make_space_table();
constinit const ElementTable ParbreakElem::table = make_parbreak_table();

std::string space_repr(const Content&) { return "[ ]"; }

Content shared_space()
{
    // Initialized by the first caller, with other threads waiting until it is done; after that
    // each call returns the same content.
    static utils::Immortal<Content> shared(content_new<SpaceElem>({}));
    return shared.get();
}

Content shared_parbreak()
{
    static utils::Immortal<Content> shared(content_new<ParbreakElem>({}));
    return shared.get();
}

} // namespace tessary::foundations
