// finalize.cpp - a run's page finished in document order.
#include "tessary/layout/pages/layout_pages.hpp"

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/introspection/counter_change.hpp"
#include "tessary/introspection/counter_state.hpp"
#include "tessary/introspection/counter_subject.hpp"
#include "tessary/introspection/counter_update.hpp"
#include "tessary/layout/flow/memo_layout.hpp"

#include "platform/memo/keyed_store.hpp"
#include "platform/memo/sip_hasher.hpp"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace tessary::layout::pages {

namespace fnd = foundations;

namespace {

// The page counter's updates among the start tags of the frame, in order; nested groups
// are walked with a stack of their own.
void collect_page_updates(const Frame& frame, std::vector<const introspection::CounterChange*>& out)
{
    std::vector<std::pair<const Frame*, std::size_t>> stack{{&frame, 0}};
    while (!stack.empty()) {
        auto& [current, next] = stack.back();
        if (next == current->entries().size()) {
            stack.pop_back();
            continue;
        }
        const FrameItem& item = current->entries()[next++].item;
        if (const GroupItem* group = item.as_group()) {
            stack.emplace_back(&group->frame, 0);
        } else if (const introspection::Tag* tag = item.as_tag()) {
            if (tag->kind == introspection::Tag::Kind::Start && tag->content &&
                tag->content->is(introspection::CounterUpdateElem::table)) {
                const auto& fields = fnd::content_fields<introspection::CounterUpdateElem>(*tag->content);
                if (fields.key == introspection::CounterSubject::page())
                    out.push_back(&fields.update);
            }
        }
    }
}

AbsLength sum(AbsLength a, AbsLength b, AbsLength c)
{
    const double raw = (a + b + c).to_raw();
    return std::isnan(raw) ? AbsLength() : AbsLength::raw(raw);
}

// A page put together from its parts, kept for the next layout that brings the same
// parts. The parts are told apart by their lists' addresses, so the kept copies of them
// hold those lists alive: no other list can take an address while its key is kept. A
// page that comes back whole keeps its list and that list's cached hash, so neither
// joining the parts nor hashing the page for export is done again.
struct FinishedPage {
    Frame frame;
    std::vector<Frame> parts;
    std::vector<const introspection::CounterChange*> updates;  // into `frame`
};

platform::memo::KeyedStore<FinishedPage>& finished_pages()
{
    static auto& store = *new platform::memo::KeyedStore<FinishedPage>();
    return store;
}

void hash_part(platform::memo::SipHasher& hasher, const Frame* part)
{
    hasher.write_u8(part ? 1 : 0);
    if (!part)
        return;
    hasher.write_u64(reinterpret_cast<std::uintptr_t>(part->items_identity()));
    flow::hash_length(hasher, part->size().x);
    flow::hash_length(hasher, part->size().y);
    hasher.write_u8(part->baseline() ? 1 : 0);
    if (part->baseline())
        flow::hash_length(hasher, *part->baseline());
    hasher.write_u8(static_cast<std::uint8_t>(part->kind()));
}

platform::memo::Hash128 finished_page_key(const RunPage& run, AbsLength x)
{
    platform::memo::SipHasher hasher;
    hash_part(hasher, &run.inner);
    for (const std::optional<Frame>* part : {&run.header, &run.footer, &run.background, &run.foreground})
        hash_part(hasher, *part ? &**part : nullptr);
    for (AbsLength side : {run.margin.left, run.margin.top, run.margin.right, run.margin.bottom})
        flow::hash_length(hasher, side);
    flow::hash_length(hasher, x);
    return hasher.finish128();
}

FinishedPage finish_page_frame(std::vector<introspection::Tag>& pending, RunPage& run, AbsLength x)
{
    const Size body = run.inner.size();
    const Size size{sum(body.x, run.margin.left, run.margin.right), sum(body.y, run.margin.top, run.margin.bottom)};
    FinishedPage finished;
    finished.frame = frame_new_hard(size);
    for (introspection::Tag& tag : pending)
        frame_push(finished.frame, Point{}, FrameItem::tag(std::move(tag)));
    pending.clear();
    if (run.background)
        frame_push_frame(finished.frame, Point{}, std::move(*run.background));
    if (run.header)
        frame_push_frame(finished.frame, Point{x, AbsLength()}, std::move(*run.header));
    frame_push_frame(finished.frame, Point{x, run.margin.top}, std::move(run.inner));
    if (run.footer) {
        const AbsLength y = size.y - run.footer->size().y;
        frame_push_frame(finished.frame, Point{x, y}, std::move(*run.footer));
    }
    if (run.foreground)
        frame_push_frame(finished.frame, Point{}, std::move(*run.foreground));
    collect_page_updates(finished.frame, finished.updates);
    return finished;
}

// The page's frame, from the kept pages when its parts are those of one; tags pending
// before the page make it one of its own.
std::shared_ptr<const FinishedPage> finished_page(std::vector<introspection::Tag>& pending, RunPage& run,
                                                  AbsLength x)
{
    if (!pending.empty())
        return std::make_shared<const FinishedPage>(finish_page_frame(pending, run, x));
    const platform::memo::Hash128 key = finished_page_key(run, x);
    if (auto kept = finished_pages().find(key))
        return kept;
    std::vector<Frame> parts{run.inner};
    for (const std::optional<Frame>* part : {&run.header, &run.footer, &run.background, &run.foreground})
        if (*part)
            parts.push_back(**part);
    FinishedPage made = finish_page_frame(pending, run, x);
    made.parts = std::move(parts);
    auto shared = std::make_shared<const FinishedPage>(std::move(made));
    finished_pages().keep(key, shared);
    return shared;
}

} // namespace

diag::SourceResult<Page> finalize_page(fnd::EngineContext& engine, PageCounter& counter,
                                       std::vector<introspection::Tag>& pending, RunPage run)
{
    const bool even = counter.physical % 2 == 0;
    const bool swap = run.two_sided && ((run.binding == PageBinding::Left && even) ||
                                        (run.binding == PageBinding::Right && !even));
    const AbsLength x = swap ? run.margin.right : run.margin.left;
    const std::shared_ptr<const FinishedPage> finished = finished_page(pending, run, x);

    std::uint64_t logical = counter.logical;
    for (const introspection::CounterChange* change : finished->updates) {
        introspection::CounterState state{logical};
        if (auto applied = introspection::counter_state_apply(state, engine, *change); !applied)
            return std::unexpected(std::move(applied).error());
        logical = state.first();
    }
    counter.logical = logical;

    Page page{finished->frame, std::move(run.fill), std::move(run.numbering), std::move(run.supplement),
              counter.logical};
    if (counter.physical != std::numeric_limits<std::uint64_t>::max())
        ++counter.physical;
    if (counter.logical != std::numeric_limits<std::uint64_t>::max())
        ++counter.logical;
    return page;
}

} // namespace tessary::layout::pages
