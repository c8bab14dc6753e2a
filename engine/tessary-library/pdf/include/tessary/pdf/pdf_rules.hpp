// pdf_rules.hpp - the paged show rules of the pdf module's elements.
#pragma once

#include "tessary/foundations/styles/native_rules.hpp"

namespace tessary::pdf {

// Registers, for the paged target only: `attach` shows nothing and takes no space (the
// PDF export finds attachments among the located elements), `artifact` and
// `pdf-marker-tag` show their body unchanged (the tag tree reads the tags around it).
// No HTML rule is registered.
void pdf_rules_register(foundations::NativeRuleTable& table);

} // namespace tessary::pdf
