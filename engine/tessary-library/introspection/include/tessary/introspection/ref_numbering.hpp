// ref_numbering.hpp - the numbering that reference and outline operations hand out.
//
// The `numbering` field of a referenceable element holds none or a numbering (a pattern
// or a function); the operations answer a reference to the stored numbering, or to the
// field's shared default. This header is the one place that names the numbering's type.
#pragma once

#include "tessary/introspection/numbering.hpp"

namespace tessary::introspection {

using RefNumbering = model::Numbering;

// What the figure's numbering is when the field is unset: the pattern "1". Built once,
// on first use, and shared read-only afterwards.
[[nodiscard]] const RefNumbering& figure_numbering_default();

} // namespace tessary::introspection
