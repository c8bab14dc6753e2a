// run.hpp - one page run laid out into pages, before they are finished.
//
// The run's page settings (size, margins, binding, columns, fill, numbering, header and
// footer) are read once from its styles; its content flows into page-sized regions, and
// each resulting page gets its header, footer, background and foreground. Nothing here
// knows how many pages come before the run: left and right pages and numbers are decided
// when the pages are finished.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/introspection/ref_numbering.hpp"
#include "tessary/geometry/alignment.hpp"
#include "tessary/layout_types/frame.hpp"
#include "tessary/layout/margin.hpp"
#include "tessary/layout/page_elem.hpp"
#include "tessary/geometry/sides.hpp"
#include "tessary/realize/realized_item.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tessary::layout::pages {

// One page of a run.
struct RunPage {
    Frame inner;                          // the body
    Sides<AbsLength> margin;
    PageBinding binding = PageBinding::Left;
    bool two_sided = false;
    std::optional<Frame> header, footer, background, foreground;
    PageFill fill;
    std::optional<introspection::RefNumbering> numbering;
    foundations::Content supplement = foundations::content_empty();
    // Whether a header or footer of the page stands as its wrappers only (see MarginalLayout).
    bool wrapped = false;
};

// The page settings of a run, as its styles give them.
struct PageSettings {
    Size size;                            // an axis may be infinite (auto)
    Sides<AbsLength> margin;
    PageBinding binding = PageBinding::Left;
    bool two_sided = false;
    std::uint64_t columns = 1;
    Ratio gutter_ratio{0.04};
    AbsLength gutter_abs;
    PageFill fill;
    std::optional<introspection::RefNumbering> numbering;
    foundations::Content supplement = foundations::content_empty();
    std::optional<foundations::Content> header, footer, background, foreground;
    AbsLength header_height;              // the top margin less the header ascent
    AbsLength footer_height;              // the bottom margin less the footer descent
};

[[nodiscard]] PageSettings page_settings(const foundations::StyleChain& styles);

// A header, footer, background or foreground: none without content, else one frame of
// exactly (width, height) with the content aligned in it.
[[nodiscard]] diag::SourceResult<std::optional<Frame>>
layout_page_marginal(foundations::EngineContext& engine, introspection::LocationSplitter& locator,
                     const foundations::StyleChain& styles, const std::optional<foundations::Content>& content,
                     AbsLength width, AbsLength height, Alignment align);

// How a run's marginals are laid out. A layout attempt that cannot be the last (what the
// bodies asked already has other answers in the index it makes) needs of a running head
// only where it stands, which the next attempt asks it: with Wrappers, a header or footer
// that shows a `context` expression is laid out as the tags of its artifact and context
// elements only, at the locations a full layout gives them, without calling the
// expression. Every other marginal, and every one under a show rule that could take the
// artifact or the context element, is laid out in full either way. Of the marginals of
// the same content, size and alignment that are laid out as wrappers, one is laid out in
// full as their sample: with Wrappers the run's first, with SharedWrappers one the runs
// share, laid out where no page stands (the runs after a book's first repeat its
// headers and footers). With SharedUnrecordedWrappers, what such a shared sample asks is
// not recorded in what the run asks: where no page stands, it is asked nothing a layout of
// the marginals in full asks.
enum class MarginalLayout : std::uint8_t { Full, Wrappers, SharedWrappers, SharedUnrecordedWrappers };

// The pages of a run; at least one, also without children. With `last_in_full` and
// wrappers, the run's last marginal of each sample is laid out in full where it stands:
// what it asks is what a layout of every marginal in full asks of that one, so a first
// attempt can tell from it whether its heads could be final.
[[nodiscard]] diag::SourceResult<std::vector<RunPage>>
layout_page_run(foundations::EngineContext& engine, std::span<const realize::RealizedItem> children,
                const introspection::LocationSource& locator, const foundations::StyleChain& styles,
                MarginalLayout marginals = MarginalLayout::Full, bool last_in_full = false);

// Stored results of the page-run entry, for tests and statistics.
[[nodiscard]] std::size_t page_run_cache_size();

} // namespace tessary::layout::pages
