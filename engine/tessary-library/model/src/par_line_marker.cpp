// par_line_marker.cpp - the marker of one numbered line and its table. It answers for
// the line counter, which the introspection library above the plain model owns, so it
// lives with the elements that reach into counters.
#include "tessary/model_core/par_line_elem.hpp"

#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/elements/element_function.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/introspection/counter_update.hpp"

namespace tessary::model {

namespace fnd = tessary::foundations;

constexpr fnd::FieldTableOf<ParLineMarkerElem::Fields> ParLineMarkerElem::fields = fnd::field_table<ParLineMarkerElem>();

namespace {

// A marker is one stop of the line counter but changes nothing itself: the counter
// moves through the updates that flow layout places beside the lines.
std::optional<introspection::CounterChange> no_change(const fnd::Content&) { return std::nullopt; }

// Located, so that the page layout finds it, but never named by a user's selector.
const void* marker_capabilities(fnd::CapabilityId id)
{
    static constexpr fnd::MarkerOps marker{};
    static constexpr introspection::CounterStepOps counting{&no_change};
    if (id == fnd::Locatable::id || id == fnd::QueryHidden::id)
        return &marker;
    if (id == fnd::CounterStep::id)
        return &counting;
    return nullptr;
}

constexpr fnd::ElementTable make_marker_table()
{
    fnd::ElementTable t = fnd::declared_element_table<ParLineMarkerElem, fnd::Constructor::Own>(
        "par-line-marker", "Par Line Marker", "The line numbering settings of one line.");
    t.element_construct = &fnd::construct_refused;
    t.element_capability = &marker_capabilities;
    return t;
}

} // namespace

constinit const fnd::ElementTable ParLineMarkerElem::table = make_marker_table();

fnd::Content par_line_marker_from_styles(const fnd::StyleChain& styles)
{
    return fnd::content_new<ParLineMarkerElem>(par_line_settings(styles));
}

} // namespace tessary::model
