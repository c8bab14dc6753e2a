// array_sort.hpp - sorting and deduplicating arrays, with optional script functions.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/values/value.hpp"

#include <optional>

namespace tessary::foundations {

// A stable sort. Without `by`, keys (the items, or `key` of them) are ordered with
// ops_compare; with `by`, `by(earlier, later)` says whether two items (or their keys) are
// in order. The first failure of the sort is its result; the sort itself always finishes.
[[nodiscard]] diag::SourceResult<Array> array_sorted(Array array, EngineContext& engine, syntax::Span call_span,
                                                     const std::optional<Func>& key, const std::optional<Func>& by);

// The first item of each group of items with equal keys, in array order.
[[nodiscard]] diag::SourceResult<Array> array_dedup(Array array, EngineContext& engine,
                                                    const std::optional<Func>& key);

} // namespace tessary::foundations
