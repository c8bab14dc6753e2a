// script_cases.hpp - evaluating expressions against the global library, for tables of
// cases: the repr of the value, or the errors as "line:col: message" lines. Content is
// laid out by the layout stand-in (frames of the region's size).
#pragma once

#include "eval_run.hpp"

#include "tessary/foundations/calls/routines.hpp"
#include "tessary/layout/layout_stub.hpp"
#include "tessary/library/global_module.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tessary::visualize::testing {

inline const foundations::Routines& script_routines()
{
    static const foundations::Routines routines = [] {
        foundations::Routines table = eval::eval_routines();
        layout::install_layout_stub(table);
        return table;
    }();
    return routines;
}

inline const foundations::StandardLibrary& global_library()
{
    static const foundations::StandardLibrary library = library::build_global_module(library::library_builder_new(script_routines()));
    return library;
}

inline std::unique_ptr<eval::testing::EvalRun> run_script(std::string_view expression)
{
    auto run = std::make_unique<eval::testing::EvalRun>();
    run->world.add_file("/main.tsr", "#let r = " + std::string(expression));
    auto source = run->world.source(eval::testing::file_at("/main.tsr"));
    diag::RecursionTrack route;
    auto result = eval::eval(script_routines(), run->world, global_library(), run->sink, route, *source);
    if (result)
        run->module = std::move(result).value();
    else
        run->errors = std::move(result).error();
    return run;
}

// The repr of the expression's value, or the errors (the expression starts at column 10).
inline std::string value_outcome(std::string_view expression)
{
    auto run = run_script(expression);
    return run->module ? run->binding_repr("r") : run->errors_text();
}

struct ScriptCase {
    std::string_view source;
    std::string_view expected;
};

inline void expect_values(std::initializer_list<ScriptCase> cases)
{
    for (const ScriptCase& c : cases)
        EXPECT_EQ(value_outcome(c.source), c.expected) << c.source;
}

} // namespace tessary::visualize::testing
