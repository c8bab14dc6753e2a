// native_rules.cpp - the native show rules of the introspection elements.
#include "tessary/introspection/native_rules.hpp"

#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/styles/target_elem.hpp"
#include "tessary/introspection/counter_display.hpp"
#include "tessary/introspection/counter_update.hpp"
#include "tessary/introspection/metadata.hpp"
#include "tessary/introspection/state.hpp"

namespace tessary::introspection {

namespace fnd = tessary::foundations;

namespace {

// Registers how the introspection elements show for paged and HTML output. Counter updates, state
// updates and metadata share this rule, which ignores its arguments and yields empty content;
// counter displays get a rule of their own.
diag::SourceResult<fnd::Content> show_nothing(const fnd::Content&, fnd::EngineContext&, const fnd::StyleChain&)
{
    return fnd::content_empty();
}

} // namespace

void native_rules_register(fnd::NativeRuleTable& table)
{
    // Each target needs its own entry, so a new target has to be added to this list before these
    // elements have rules for it.
    for (fnd::Target target : {fnd::Target::Paged, fnd::Target::Html}) {
        fnd::native_rule_register(table, CounterUpdateElem::table, target, &show_nothing);
        fnd::native_rule_register(table, MetadataElem::table, target, &show_nothing);
        fnd::native_rule_register(table, StateUpdateElem::table, target, &show_nothing);
        fnd::native_rule_register(table, CounterDisplayElem::table, target, &counter_display_rule);
    }
}

} // namespace tessary::introspection
