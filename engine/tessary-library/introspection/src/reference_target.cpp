// reference_target.cpp - looking up the reference and outline tables of an element.
#include "tessary/introspection/reference_target.hpp"

#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_text.hpp"

namespace tessary::introspection {

namespace fnd = tessary::foundations;

// Connects elements with the tables that let them be referenced or outlined. Lookups ask the
// element's capability callback and cast the untyped answer, null when there is none;
// reference_capabilities is the matching callback body for elements that offer both tables. The
// cast holds only if each id is answered with its own table type.
const ReferenceTargetOps* reference_target_ops(const fnd::ElementTable& element)
{
    return static_cast<const ReferenceTargetOps*>(element.element_capability(fnd::ReferenceTarget::id));
}

const OutlineSourceOps* outline_source_ops(const fnd::ElementTable& element)
{
    return static_cast<const OutlineSourceOps*>(element.element_capability(fnd::OutlineSource::id));
}

const void* reference_capabilities(fnd::CapabilityId id, const ReferenceTargetOps& reference,
                                   const OutlineSourceOps& outline) noexcept
{
    // The addresses of all three answers outlive the call, so the two tables passed in must live
    // as long as the element's table is used.
    static const fnd::MarkerOps marker;
    if (id == fnd::Locatable::id)
        return &marker;
    if (id == fnd::ReferenceTarget::id)
        return &reference;
    if (id == fnd::OutlineSource::id)
        return &outline;
    return nullptr;
}

std::size_t outline_level_one(const fnd::Content&) noexcept { return 1; }

fnd::Content outline_prefix(fnd::Content supplement, const fnd::Content& numbers)
{
    // An empty supplement would leave a stray space before the numbers, so they are returned
    // alone. Otherwise "Figure" and "1" are joined by a no-break space, which keeps them on one
    // line.
    if (supplement.is(fnd::SequenceElem::table) && fnd::sequence_children(supplement).empty())
        return numbers;
    return fnd::content_sequence({std::move(supplement), fnd::content_text(fnd::Str("\u00a0")), numbers});
}

} // namespace tessary::introspection
