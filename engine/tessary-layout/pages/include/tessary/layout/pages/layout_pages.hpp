// layout_pages.hpp - the realized document into finished pages, and their index.
//
// Page runs are laid out at the same time on the data-parallel pool, each with a sink of
// its own; the sinks are merged in run order, so warnings come in document order
// whichever run ends first. The pages are then finished one after the other: margins by
// the binding side and the physical number, pending tags placed, page counter updates
// applied, blank pages inserted where a page break asks for a parity.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/introspection/layout_index.hpp"
#include "tessary/introspection/tag.hpp"
#include "tessary/layout/pages/collect.hpp"
#include "tessary/layout/pages/run.hpp"
#include "tessary/realize/realize.hpp"

#include "platform/runtime/data_parallel_pool.hpp"

#include <cstdint>
#include <vector>

namespace tessary::layout::pages {

// A finished page: its frame, the fill behind it, how its number is shown, its
// supplement in references, and its logical number.
struct Page {
    Frame frame;
    PageFill fill;
    std::optional<introspection::RefNumbering> numbering;
    foundations::Content supplement = foundations::content_empty();
    std::uint64_t number = 1;
};

struct PageCounter {
    std::uint64_t physical = 1;  // the position in the document
    std::uint64_t logical = 1;   // the number shown, changed by page counter updates
};

// Finishes one page: margins, marginals, the pending tags (emptied), page counter
// updates; then advances the counter. Only a failing counter update fails it.
[[nodiscard]] diag::SourceResult<Page> finalize_page(foundations::EngineContext& engine, PageCounter& counter,
                                                     std::vector<introspection::Tag>& pending, RunPage page);

// The runs go to `pool` (the process-wide one unless a caller chooses another: a
// benchmark comparing thread counts, a test comparing the result with one thread's).
[[nodiscard]] diag::SourceResult<std::vector<Page>>
layout_pages(foundations::EngineContext& engine, std::span<realize::RealizedItem> children,
             introspection::LocationSplitter& locator, const foundations::StyleChain& styles,
             platform::runtime::DataParallelPool& pool = platform::runtime::shared_data_parallel_pool());

[[nodiscard]] introspection::LayoutIndex introspect_pages(std::span<const Page> pages);

// The whole document: realized, laid out into pages, indexed.
struct DocumentLayout {
    std::vector<Page> pages;
    realize::DocumentProperties info;
    introspection::LayoutIndex index;
};

// What a layout attempt asked of the index it reads before its marginals are laid out.
// The pages are laid out with their running heads as wrappers (MarginalLayout::Wrappers)
// and the answers are checked against the index of those pages, those of one head of each
// kind laid out in full too: where they do not hold, the attempt cannot be the last and its
// pages stay as they are; where they do, its marginals are laid out in full before the
// attempt ends.
class AskedBeforeMarginals {
public:
    virtual ~AskedBeforeMarginals() = default;
    // Whether anything was asked so far.
    [[nodiscard]] virtual bool any() = 0;
    // Whether everything asked so far holds in `index`; asked again with the same index
    // once more was asked.
    [[nodiscard]] virtual bool hold_in(const introspection::LayoutIndex& index) = 0;
};

// Without `asked`, the marginals are laid out in full at once.
[[nodiscard]] diag::SourceResult<DocumentLayout> layout_document(foundations::EngineContext& engine,
                                                                 const foundations::Content& content,
                                                                 const foundations::StyleChain& styles,
                                                                 AskedBeforeMarginals* asked = nullptr);

} // namespace tessary::layout::pages
