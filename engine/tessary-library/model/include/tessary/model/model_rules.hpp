// model_rules.hpp - the engine's own show rules of the document model's elements, and
// the model's bindings in the global scope.
#pragma once

#include "tessary/foundations/styles/native_rules.hpp"
#include "tessary/foundations/calls/scope.hpp"

namespace tessary::model {

// Registers, each for Paged and then for Html: `strong` (its body under the weight delta
// in force), `emph` (its body with italics flipped), `title` (its shown body), `outline`
// (its title and entries) and `outline.entry` (its indented line); then the paged rules
// of links and footnotes (link_rules.hpp).
void native_rules_register(foundations::NativeRuleTable& table);

// Binds the model's elements and `numbering` into the global scope, in this order, under
// the model category: document, par, parbreak, strong, emph, list, enum, terms, link,
// title, heading, figure, quote, footnote, outline, ref, cite, table, numbering. The table
// element is built on the grid, above this library, so the caller hands it in.
// Bibliographies join in their place (after cite) when they are built.
void define_model(foundations::Scope& scope, const foundations::ElementTable& table);

} // namespace tessary::model
