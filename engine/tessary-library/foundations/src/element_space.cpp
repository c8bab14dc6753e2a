// element_space.cpp - the tables of the space and paragraph-break elements.
#include "tessary/foundations/element_space.hpp"

#include "tessary/utils/immortal.hpp"

namespace tessary::foundations {

namespace {

// A label passes over both when it looks for the content it belongs to.
constexpr MarkerOps label_transparent_ops{};

// A non-null result means the element has the capability. The address is that of a namespace
// constant, so it stays valid after the call.
const void* label_transparent(CapabilityId id) { return id == LabelTransparent::id ? &label_transparent_ops : nullptr; }

// Neither constructor reads its arguments, so whatever was passed is still in args for the caller
// to deal with.
diag::SourceResult<Content> construct_space(EngineContext&, Arguments&) { return content_new<SpaceElem>({}); }
diag::SourceResult<Content> construct_parbreak(EngineContext&, Arguments&) { return content_new<ParbreakElem>({}); }

constexpr ElementTable make_space_table()
{
    ElementTable t = element_table<SpaceElem>("space", "Space", "A text space.", {});
    t.element_construct = &construct_space;
    t.element_capability = &label_transparent;
    // A space shows as "[ ]"; the paragraph break sets no repr entry of its own.
    t.element_repr = &space_repr;
    return t;
}

constexpr ElementTable make_parbreak_table()
{
    ElementTable t = element_table<ParbreakElem>(
        "parbreak", "Paragraph Break",
        "Starts a new paragraph.\n\nThis function is equivalent to an empty line in markup, which also starts a "
        "new paragraph.",
        {});
    t.element_construct = &construct_parbreak;
    t.element_capability = &label_transparent;
    return t;
}

} // namespace

const ElementTable SpaceElem::table = make_space_table();
const ElementTable ParbreakElem::table = make_parbreak_table();

std::string space_repr(const Content&) { return "[ ]"; }

Content shared_parbreak()
{
    // Built on the first call, which the language makes thread-safe for a local static. Later
    // calls hand out the same content and build no new element, unlike construct_parbreak.
    static utils::Immortal<Content> shared(content_new<ParbreakElem>({}));
    return shared.get();
}

} // namespace tessary::foundations
