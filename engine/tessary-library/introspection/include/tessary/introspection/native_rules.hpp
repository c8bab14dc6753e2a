// native_rules.hpp - the native show rules of the introspection elements.
#pragma once

#include "tessary/foundations/styles/native_rules.hpp"

namespace tessary::introspection {

// Registers the rules of introspection into a table that already holds those of
// foundations (native_rules_new), each element for Paged and then for Html:
// `counter-update`, which shows nothing (the update counts where it stands, not in
// what it shows).
void native_rules_register(foundations::NativeRuleTable& table);

} // namespace tessary::introspection
