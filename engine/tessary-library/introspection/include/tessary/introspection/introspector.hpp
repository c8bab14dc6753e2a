// introspector.hpp - the layout index as contextual functions reach it.
//
// Contextual functions (counter.get, state.at, query, locate, here, ...) ask the layout
// index of the previous round through the engine context. Where the context carries no
// index, as in the first round or in plain evaluation, they ask an empty one: every
// query then finds nothing and every location is on page 1.
#pragma once

#include "tessary/foundations/calls/context_info.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/selectors/selector.hpp"
#include "tessary/introspection/layout_index_handle.hpp"

namespace tessary::introspection {

// The index with no pages and no entries, shared.
[[nodiscard]] const LayoutIndex& empty_layout_index() noexcept;

// The engine context's index and its recording constraint.
[[nodiscard]] LayoutIndexHandle introspector_of(const foundations::EngineContext& engine) noexcept;

// The one location a locatable selector stands for: a location is taken as it is, with
// or without a context; any other selector needs a context that knows a location or
// styles and must match exactly one element.
[[nodiscard]] diag::HintedResult<foundations::Location> locatable_selector_resolve(
    const LayoutIndexHandle& index, foundations::ContextRef context, const foundations::Selector& selector);

// The same, for a contextual function called at `span`: its failures are reported there.
[[nodiscard]] diag::SourceResult<foundations::Location> locate_at(const foundations::EngineContext& engine,
                                                                  const LayoutIndexHandle& index,
                                                                  const foundations::Selector& selector,
                                                                  syntax::Span span);
// The location of the call context of a function called at `span`.
[[nodiscard]] diag::SourceResult<foundations::Location> here_at(const foundations::EngineContext& engine,
                                                                syntax::Span span);

} // namespace tessary::introspection
