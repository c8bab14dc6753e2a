// library_outcomes.hpp - what a script run against the global module gives: the repr of
// an expression's value, or the style list a set rule leaves, or the errors.
#pragma once

#include "tessary/library/global_module.hpp"

#include "eval_run.hpp"

#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/values/value_debug.hpp"

#include <string>
#include <string_view>

namespace tessary::library::testing {

inline const foundations::StandardLibrary& global_library()
{
    static const foundations::StandardLibrary library = build_global_module(library_builder_new(eval::eval_routines()));
    return library;
}

// The repr of the expression's value, or the errors.
inline std::string value_outcome(std::string_view expression)
{
    auto run = eval::testing::run_files_with(global_library(), "#let r = " + std::string(expression));
    return run->module ? run->binding_repr("r") : run->errors_text();
}

// The style list that the file's leading set rule leaves on the rest of it, or the errors.
inline std::string set_outcome(std::string_view rule)
{
    auto run = eval::testing::run_files_with(global_library(), "#set " + std::string(rule) + "\nx");
    if (!run->module)
        return run->errors_text();
    const foundations::Content& content = run->module->content();
    if (!content.is(foundations::StyledElem::table))
        return "unstyled";
    return foundations::value_debug(foundations::Value(foundations::styled_styles(content)));
}

} // namespace tessary::library::testing
