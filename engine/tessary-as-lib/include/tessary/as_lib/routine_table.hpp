// routine_table.hpp - the process-wide routine table: the native show rules and the
// entry points of evaluation, realization and layout that the library calls back into.
//
// Built once, on first need, under the once-guard of a function-local static: if two
// threads need it at the same time one builds it and the other waits. Afterwards it is
// read-only and shared by every thread without locks; it is never released.
#pragma once

#include "tessary/foundations/calls/routines.hpp"

#include <cstddef>

namespace tessary::as_lib {

// A new table: the native rules of foundations, introspection, the model and the pdf
// module, then the evaluator's, realization's and layout's entry points (layout's are
// stand-ins until layout lands).
[[nodiscard]] foundations::Routines build_routine_table();

// The table of the process, built on first use.
[[nodiscard]] const foundations::Routines& routine_table();

// How many times routine_table() has built its table: 1 once anything asked for it.
[[nodiscard]] std::size_t routine_table_builds() noexcept;

} // namespace tessary::as_lib
