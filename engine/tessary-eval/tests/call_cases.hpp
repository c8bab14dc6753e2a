// call_cases.hpp - a table row for small sources whose binding `r` is the result.
#pragma once

#include "eval_run.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tessary::eval::testing {

struct ResultCase {
    std::string_view source;
    // The repr of the binding `r`, or the errors as "line:col: message" with hints and
    // trace points when the file fails.
    std::string_view expected;
};

// A library of the given global scope and an empty math scope.
inline foundations::StandardLibrary library_of(foundations::Scope global)
{
    return foundations::standard_library_new(foundations::module_new("global", std::move(global)),
                                             foundations::module_new("math", foundations::Scope()));
}

inline std::string result_of(const EvalRun& run) { return run.module ? run.binding_repr("r") : run.errors_text(); }

inline void expect_results(std::span<const ResultCase> cases)
{
    for (const auto& c : cases) {
        auto run = run_source(c.source);
        EXPECT_EQ(result_of(*run), c.expected) << c.source;
    }
}

} // namespace tessary::eval::testing
