// code_outcome.hpp - one string per evaluated source, for tables of code cases.
#pragma once

#include "eval_run.hpp"

#include <string>
#include <string_view>

namespace tessary::eval::testing {

// The repr of the binding `x` after a successful run, else the errors as
// "line:col: message" lines; warnings follow either, marked "warning ".
inline std::string outcome_of(const EvalRun& run)
{
    std::string out = run.module ? run.binding_repr("x") : run.errors_text();
    std::string warnings = run.warnings_text();
    if (!warnings.empty())
        out += (out.empty() || out.back() == '\n' ? "" : "\n") + std::string("warning ") + warnings;
    return out;
}

inline std::string outcome(std::string_view source) { return outcome_of(*run_source(source)); }

} // namespace tessary::eval::testing
