// outline_entries.hpp - the entries of an outline, collected from the layout index.
//
// An outline (a table of contents, a list of figures) lists the elements its target
// selector matches, in document order, as far as they want to appear and are not deeper
// than its depth. Both export targets collect them this way; the outline element reads
// its target and depth (its own fields or the styles) and wraps each entry as an
// `outline.entry` element.
#pragma once

#include "tessary/foundations/selectors/selector.hpp"
#include "tessary/introspection/layout_index_handle.hpp"

#include <optional>
#include <vector>

namespace tessary::introspection {

struct OutlineEntryQuery {
    syntax::Span span;                 // the outline element's
    std::optional<std::size_t> depth;  // none: no limit
    QueryResult matched;               // in document order
};

struct OutlineEntry {
    std::size_t level = 1;
    foundations::Content element;
    syntax::Span span;  // the outline element's
};

// Asks the index for the target's elements (a recorded question when the handle records).
[[nodiscard]] OutlineEntryQuery outline_entries_query(const foundations::Selector& target,
                                                      std::optional<std::size_t> depth, syntax::Span span,
                                                      const LayoutIndexHandle& index);

// The entries to show; an element that cannot be outlined fails the whole collection
// with "cannot outline " and its name, at the outline's span.
[[nodiscard]] diag::SourceResult<std::vector<OutlineEntry>> outline_entries_collect(const OutlineEntryQuery& query);

} // namespace tessary::introspection
