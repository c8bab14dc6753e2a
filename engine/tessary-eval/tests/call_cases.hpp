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

// As run_source, against another library.
inline std::unique_ptr<EvalRun> run_in(const foundations::StandardLibrary& library, std::string_view text)
{
    auto run = std::make_unique<EvalRun>();
    run->world.add_file("/main.tsr", text);
    auto source = run->world.source(file_at("/main.tsr"));
    diag::RecursionTrack route;
    auto result = eval::eval(eval::eval_routines(), run->world, library, run->sink, route, *source);
    if (result)
        run->module = std::move(result).value();
    else
        run->errors = std::move(result).error();
    return run;
}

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
