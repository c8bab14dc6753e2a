// context_run.hpp - showing a source's `context` element in a laid-out round, for tests.
//
//   LayoutIndex index = introspect_pages(pages);
//   auto shown = show_context_in(library, "#context here().page()", index, loc(3));
//   EXPECT_EQ(shown.text, "[2]");
//
// The source is evaluated as usual; its first `context` element then gets `at` as its
// location and is shown by its native rule, as realization does, with `index` as the
// layout index of the previous round and `constraint` (if any) recording what the shown
// body asked of it. A source without a `context` element gives its content's repr.
#pragma once

#include "eval_run.hpp"

#include "tessary/foundations/elements/element_context.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/styles/native_rules.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/foundations/styles/target_elem.hpp"
#include "tessary/introspection/layout_index_handle.hpp"

namespace tessary::eval::testing {

struct ContextShown {
    std::unique_ptr<EvalRun> run;
    // The repr of the shown content, or the errors as EvalRun writes them.
    std::string text;
};

// The first `context` element of `content`, looking through sequences; none without one.
inline std::optional<foundations::Content> first_context(const foundations::Content& content)
{
    if (content.is(foundations::ContextElem::table))
        return content;
    if (!content.is(foundations::SequenceElem::table))
        return std::nullopt;
    for (const foundations::Content& child : foundations::sequence_children(content))
        if (auto found = first_context(child))
            return found;
    return std::nullopt;
}

inline ContextShown show_context_in(const foundations::StandardLibrary& library, std::string_view text,
                                    const introspection::LayoutIndex& index, foundations::Location at,
                                    introspection::LayoutIndexConstraint* constraint = nullptr)
{
    ContextShown shown{run_files_with(library, text), {}};
    EvalRun& run = *shown.run;
    if (!run.module) {
        shown.text = run.errors_text();
        return shown;
    }
    std::optional<foundations::Content> element = first_context(run.module->content());
    if (!element) {
        shown.text = foundations::value_repr(foundations::Value(run.module->content()));
        return shown;
    }
    foundations::content_set_location(*element, at);

    static const foundations::NativeRuleTable rules = foundations::native_rules_new();
    const introspection::LayoutIndexHandle handle(index, constraint);
    diag::RecursionTrack route;
    foundations::EngineContext engine{run.sink, route, &run.world, &eval_routines()};
    engine.library = &library;
    engine.introspector = &handle;
    auto result = rules.find(foundations::ContextElem::table, foundations::Target::Paged)(
        *element, engine, foundations::StyleChain());
    if (result) {
        shown.text = foundations::value_repr(foundations::Value(*result));
    } else {
        run.errors = std::move(result).error();
        shown.text = run.errors_text();
    }
    return shown;
}

} // namespace tessary::eval::testing
