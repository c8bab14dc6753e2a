// ref_numbering.hpp - the numbering that reference and outline operations hand out.
//
// The `numbering` field of a referenceable element holds none or a numbering; the
// operations answer a reference to the stored numbering, or to the field's shared
// default. This header is the one place that names the numbering's type: the field
// keeps the script value it was given (a pattern text or a function) until the
// numbering model's own type takes its place here.
#pragma once

#include "tessary/foundations/value.hpp"

namespace tessary::introspection {

using RefNumbering = foundations::Value;

// What the figure's numbering is when the field is unset: the pattern "1". Built once,
// on first use, and shared read-only afterwards.
[[nodiscard]] const RefNumbering& figure_numbering_default();

} // namespace tessary::introspection
