// outline_entries.cpp - collecting an outline's entries.
#include "tessary/introspection/outline_entries.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/introspection/reference_target.hpp"

namespace tessary::introspection {

namespace fnd = tessary::foundations;

// Gathers an outline's entries in two steps: this query fetches the matching elements from the
// index, and outline_entries_collect filters them, keeping their order and attaching levels.
OutlineEntryQuery outline_entries_query(const fnd::Selector& target, std::optional<std::size_t> depth,
                                        syntax::Span span, const LayoutIndexHandle& index)
{
    return OutlineEntryQuery{span, depth, index.query(target)};
}

diag::SourceResult<std::vector<OutlineEntry>> outline_entries_collect(const OutlineEntryQuery& query)
{
    std::vector<OutlineEntry> entries;
    for (const fnd::Content& element : query.matched) {
        const OutlineSourceOps* ops = outline_source_ops(element.element());
        // One match that cannot be outlined fails the whole collection, with the error at the
        // query's span.
        if (ops == nullptr)
            return std::unexpected(diag::error_at(query.span, "cannot outline " + std::string(element.element().name)));
        const std::size_t level = ops->level(element);
        // The depth is inclusive: a depth of 2 keeps levels 1 and 2 and skips 3. Without a depth,
        // all levels pass.
        if (!ops->outlined(element) || (query.depth && level > *query.depth))
            continue;
        entries.push_back({level, element, query.span});
    }
    return entries;
}

} // namespace tessary::introspection
