// layout_pages.cpp - page runs on the pool, pages finished in order, the index, and
// the document layout around them.
#include "tessary/layout/pages/layout_pages.hpp"

#include "tessary/diag/recursion_track.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/foundations/calls/nested_engine.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/introspection/introspector.hpp"
#include "tessary/introspection/page_view.hpp"
#include "tessary/realize/arenas.hpp"
#include "tessary/utils/internal_fault.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include "platform/base/assert.hpp"
#include "platform/memo/keyed_store.hpp"
#include "platform/runtime/data_parallel_pool.hpp"
#include "platform/runtime/disposer.hpp"

#include <algorithm>
#include <memory>

namespace tessary::layout::pages {

namespace fnd = foundations;

namespace {

struct RunOutcome {
    diag::SourceResult<std::vector<RunPage>> pages;
    fnd::Sink sink;
};

// One run as one task: a sink and a route of its own, everything else shared read-only.
// The route is a level of no depth under the caller's, so that what the run asks of it
// still reaches a recording link above.
RunOutcome layout_run_task(const fnd::EngineContext& engine, const PageItem& run, MarginalLayout marginals,
                           bool last_in_full = false)
{
    RunOutcome outcome{std::vector<RunPage>{}, {}};
    const diag::RecursionTrack route(&engine.route, std::nullopt, 0);
    fnd::EngineContext task = fnd::task_engine(engine, outcome.sink, route);
    outcome.pages = layout_page_run(task, run.children, run.locator, run.styles, marginals, last_in_full);
    return outcome;
}

// How the marginals of a document's runs are laid out: the first run's, and those of the
// runs after it and of the blank pages a parity break adds.
struct RunMarginals {
    MarginalLayout first = MarginalLayout::Full;
    MarginalLayout later = MarginalLayout::Full;

    [[nodiscard]] MarginalLayout of(bool first_run) const noexcept { return first_run ? first : later; }
};

// Where pages of a layout have a marginal that stands as its wrappers only.
struct WrappedPages {
    bool any = false;
    const PageItem* last_run = nullptr;  // the last run with such a page
};

// The pages of the collected runs and breaks.
diag::SourceResult<std::vector<Page>> layout_page_items(fnd::EngineContext& engine, std::span<const PageItem> items,
                                                        platform::runtime::DataParallelPool& pool,
                                                        RunMarginals marginals, WrappedPages* wrapped = nullptr)
{
    std::vector<const PageItem*> runs;
    for (const PageItem& item : items)
        if (item.kind == PageItem::Kind::PageRun)
            runs.push_back(&item);
    std::vector<RunOutcome> outcomes = pool.map(std::span(runs), [&](const PageItem* run) {
        return layout_run_task(engine, *run, marginals.of(run == runs.front()));
    });
    FOLVANE_ASSERT(outcomes.size() == runs.size(), "the pool lays out each page run once");
    // Warnings in run order, whichever run ended first.
    for (RunOutcome& outcome : outcomes)
        engine.sink.extend(std::move(outcome.sink));
    const auto note_wrapped = [&](const std::vector<RunPage>& run_pages, const PageItem* run) {
        if (wrapped == nullptr)
            return;
        if (std::ranges::any_of(run_pages, [](const RunPage& page) { return page.wrapped; })) {
            wrapped->any = true;
            if (run != nullptr)
                wrapped->last_run = run;
        }
    };
    for (std::size_t k = 0; k < outcomes.size(); ++k)
        if (outcomes[k].pages)
            note_wrapped(*outcomes[k].pages, runs[k]);

    std::vector<Page> pages;
    std::vector<introspection::Tag> pending;
    PageCounter counter;
    std::size_t next = 0;
    const auto finish = [&](std::vector<RunPage> run_pages) -> diag::SourceResult<void> {
        for (RunPage& run_page : run_pages) {
            auto page = finalize_page(engine, counter, pending, std::move(run_page));
            if (!page)
                return std::unexpected(std::move(page).error());
            pages.push_back(std::move(*page));
        }
        return {};
    };
    for (const PageItem& item : items) {
        switch (item.kind) {
        case PageItem::Kind::PageRun: {
            if (next == outcomes.size())
                throw utils::InternalFault("a page run without its result");
            auto& result = outcomes[next++].pages;
            if (!result)
                return std::unexpected(std::move(result).error());
            if (auto done = finish(std::move(*result)); !done)
                return std::unexpected(std::move(done).error());
            break;
        }
        case PageItem::Kind::TagGroup:
            for (const realize::RealizedItem& tag : item.children)
                pending.push_back(fnd::content_fields<introspection::TagElem>(*tag.content).tag);
            break;
        case PageItem::Kind::ParityBreak: {
            const std::uint64_t parity = item.parity == PageParity::Even ? 0 : 1;
            if (pages.size() % 2 != parity)
                break;
            auto blank = layout_page_run(engine, {}, item.locator, item.styles, marginals.later);
            if (!blank)
                return std::unexpected(std::move(blank).error());
            blank->resize(1);
            note_wrapped(*blank, nullptr);
            if (auto done = finish(std::move(*blank)); !done)
                return std::unexpected(std::move(done).error());
            break;
        }
        }
    }
    FOLVANE_ASSERT(next == outcomes.size(), "the pages of every page run are finished, in run order");
    if (!pending.empty() && !pages.empty()) {
        Frame& last = pages.back().frame;
        const Point corner{AbsLength(), last.size().y};
        for (introspection::Tag& tag : pending)
            frame_push(last, corner, FrameItem::tag(std::move(tag)));
    }
    return pages;
}

} // namespace

diag::SourceResult<std::vector<Page>> layout_pages(fnd::EngineContext& engine,
                                                   std::span<realize::RealizedItem> children,
                                                   introspection::LocationSplitter& locator,
                                                   const fnd::StyleChain& styles,
                                                   platform::runtime::DataParallelPool& pool)
{
    const std::vector<PageItem> items = collect_page_runs(children, locator, styles);
    return layout_page_items(engine, items, pool, RunMarginals{});
}

namespace {

// A page's events for the index, kept with a copy of its frame: the copy holds the list
// its key names alive, and the events point into it.
struct KeptPageEvents {
    Frame frame;
    introspection::PageEvents events;
};

platform::memo::KeyedStore<KeptPageEvents>& kept_page_events()
{
    static auto& store = *new platform::memo::KeyedStore<KeptPageEvents>();
    return store;
}

// The events of the page's frame (which has a list), from the store when a page before
// had the same list.
std::shared_ptr<const KeptPageEvents> page_events_of(const Frame& frame)
{
    const platform::memo::Hash128 key = *frame.items_key();
    if (auto kept = kept_page_events().find(key))
        return kept;
    auto made = std::make_shared<const KeptPageEvents>(KeptPageEvents{frame, introspection::page_events(frame)});
    kept_page_events().keep(key, made);
    return made;
}

} // namespace

introspection::LayoutIndex introspect_pages(std::span<const Page> pages)
{
    std::vector<std::shared_ptr<const KeptPageEvents>> events;
    events.reserve(pages.size());
    std::vector<introspection::PageView> views;
    views.reserve(pages.size());
    for (const Page& page : pages) {
        introspection::PageView view{&page.frame, page.numbering, page.supplement};
        if (page.frame.items_identity() != nullptr) {
            events.push_back(page_events_of(page.frame));
            view.events = &events.back()->events;
        }
        views.push_back(std::move(view));
    }
    return introspection::introspect_pages(views);
}

diag::SourceResult<DocumentLayout> layout_document(fnd::EngineContext& engine, const fnd::Content& content,
                                                   const fnd::StyleChain& styles, AskedBeforeMarginals* asked)
{
    auto scope = utils::timing_scope_if_enabled("layout document");
    if (engine.routines == nullptr || engine.routines->realize == nullptr)
        throw utils::InternalFault("document layout without realization");
    // Not memoized as a whole: a document comes back unchanged only when nothing was
    // edited, and then its page runs all come back from their own cache. A stored
    // document would cost a hash of all of its content at every layout, and another
    // copy of every page for as long as it is kept.
    introspection::LocationSplitter locator(introspection::LocationSource{});
    DocumentLayout document;
    auto arenas = std::make_unique<realize::RealizeArenas>();
    auto children = engine.routines->realize(realize::RealizeMode::paged_document(document.info), engine, locator,
                                             *arenas, content, styles);
    if (!children)
        return std::unexpected(std::move(children).error());
    const std::vector<PageItem> items = collect_page_runs(*children, locator, styles);
    platform::runtime::DataParallelPool& pool = platform::runtime::shared_data_parallel_pool();
    bool laid = false;
    // Heads as wrappers lean on an index that answers every page the same: the empty one.
    const bool from_nothing = introspection::introspector_of(engine).index().page_count() == 0;
    if (asked != nullptr && from_nothing) {
        // The running heads as their wrappers first. The attempt can be the last only when
        // what its bodies asked and what its heads ask hold in the index of those pages:
        // where they do not, its pages stay as they are. The heads' own questions come from
        // one head of each kind laid out in full where it stands, on the last run that has
        // wrappers; when they hold too, the pages are laid out again with their marginals in
        // full, the bodies coming back from their cache, and what this first layout reported
        // is dropped. When the bodies asked nothing, what the runs' shared samples ask where
        // no page stands is not recorded, so that all this layout asks is asked by a layout
        // of the heads in full too.
        const RunMarginals marginals{MarginalLayout::Wrappers, asked->any()
                                                                   ? MarginalLayout::SharedWrappers
                                                                   : MarginalLayout::SharedUnrecordedWrappers};
        fnd::Sink first_sink;
        const diag::RecursionTrack route(&engine.route, std::nullopt, 0);
        fnd::EngineContext first = fnd::task_engine(engine, first_sink, route);
        WrappedPages wrapped;
        auto pages = layout_page_items(first, items, pool, marginals, &wrapped);
        if (!pages) {
            engine.sink.extend(std::move(first_sink));
            return std::unexpected(std::move(pages).error());
        }
        introspection::LayoutIndex index = introspect_pages(*pages);
        bool may_be_last = asked->hold_in(index);
        if (may_be_last && wrapped.last_run != nullptr) {
            const PageItem& run = *wrapped.last_run;
            const auto first_run = std::ranges::find(items, PageItem::Kind::PageRun, &PageItem::kind);
            RunOutcome probe = layout_run_task(first, run, marginals.of(&*first_run == &run), true);
            // A head that fails in full fails the full layout: that one reports it.
            may_be_last = !probe.pages || asked->hold_in(index);
            platform::runtime::dispose_later(std::move(probe));
        }
        // Without wrappers, these pages are those of the marginals in full.
        if (!may_be_last || !wrapped.any) {
            engine.sink.extend(std::move(first_sink));
            document.pages = std::move(*pages);
            document.index = std::move(index);
            laid = true;
        } else {
            platform::runtime::dispose_later(std::move(*pages));
        }
    }
    if (!laid) {
        auto pages = layout_page_items(engine, items, pool, RunMarginals{});
        if (!pages)
            return std::unexpected(std::move(pages).error());
        document.pages = std::move(*pages);
        document.index = introspect_pages(document.pages);
    }
    // What realization made (a paragraph for every one of the book's, its tags) is freed
    // while the document goes on to be exported, but for the units it keeps for the
    // next compile; the pages hold what they still need.
    children->clear();
    platform::runtime::dispose_later(std::move(arenas));
    return document;
}

} // namespace tessary::layout::pages
