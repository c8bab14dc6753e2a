// html_library.hpp - the standard library with the HTML feature, for the tests of the
// HTML target, and a short debug text of evaluated html.elem values.
#pragma once

#include "eval_run.hpp"

#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/elements/element.hpp"
#include "tessary/html/html_module.hpp"
#include "tessary/library/global_module.hpp"

namespace tessary::html::testing {

inline const foundations::Routines& html_test_routines()
{
    static const foundations::Routines routines = [] {
        foundations::Routines r = eval::eval_routines();
        r.build_html_module = &build_html_module;
        return r;
    }();
    return routines;
}

inline const foundations::StandardLibrary& html_test_library()
{
    static const foundations::StandardLibrary built = [] {
        library::LibraryBuilder builder = library::library_builder_new(html_test_routines());
        builder.features.insert(library::feature_html);
        return library::build_global_module(builder);
    }();
    return built;
}

// Evaluates the markup with the HTML library.
inline std::unique_ptr<eval::testing::EvalRun> html_run(std::string_view markup)
{
    return eval::testing::run_files_with(html_test_library(), markup);
}

// The debug text of the content bound to `name`.
inline std::string bound_debug(const eval::testing::EvalRun& run, std::string_view name)
{
    if (!run.module)
        return "<failed: " + run.errors_text() + ">";
    return foundations::element_debug_text(run.module->scope().get(name)->value.as_content());
}

} // namespace tessary::html::testing
