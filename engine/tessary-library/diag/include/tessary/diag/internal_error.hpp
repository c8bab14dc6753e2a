// internal_error.hpp - an internal expectation that failed, as an error the user can report.
//
// Where the engine's own bookkeeping finds an inconsistency that a document should never
// cause (the export's page conversion, its tag tree, its links), the step fails with this
// error instead of ending the program: "internal error: WHAT (occurred at FILE:LINE:COLUMN)"
// with the hint "please report this as a bug".
#pragma once

#include "tessary/diag/hinted_string.hpp"

#include <expected>
#include <source_location>
#include <string_view>

namespace tessary::diag {

// The error for a broken expectation checked at `where`.
[[nodiscard]] HintedString internal_error(std::string_view what,
                                          std::source_location where = std::source_location::current());

// Nothing when `condition` holds, else internal_error(what, where).
[[nodiscard]] std::expected<void, HintedString> internal_ensure(
    bool condition, std::string_view what, std::source_location where = std::source_location::current());

} // namespace tessary::diag
