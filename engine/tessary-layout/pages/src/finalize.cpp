// finalize.cpp - a run's page finished in document order.
#include "tessary/layout/pages/layout_pages.hpp"

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/introspection/counter_change.hpp"
#include "tessary/introspection/counter_state.hpp"
#include "tessary/introspection/counter_subject.hpp"
#include "tessary/introspection/counter_update.hpp"

#include <cmath>
#include <limits>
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

} // namespace

diag::SourceResult<Page> finalize_page(fnd::EngineContext& engine, PageCounter& counter,
                                       std::vector<introspection::Tag>& pending, RunPage run)
{
    const bool even = counter.physical % 2 == 0;
    const bool swap = run.two_sided && ((run.binding == PageBinding::Left && even) ||
                                        (run.binding == PageBinding::Right && !even));
    const AbsLength x = swap ? run.margin.right : run.margin.left;
    const Size body = run.inner.size();
    const Size size{sum(body.x, run.margin.left, run.margin.right), sum(body.y, run.margin.top, run.margin.bottom)};
    Frame frame = frame_new_hard(size);
    for (introspection::Tag& tag : pending)
        frame_push(frame, Point{}, FrameItem::tag(std::move(tag)));
    pending.clear();
    if (run.background)
        frame_push_frame(frame, Point{}, std::move(*run.background));
    if (run.header)
        frame_push_frame(frame, Point{x, AbsLength()}, std::move(*run.header));
    frame_push_frame(frame, Point{x, run.margin.top}, std::move(run.inner));
    if (run.footer) {
        const AbsLength y = size.y - run.footer->size().y;
        frame_push_frame(frame, Point{x, y}, std::move(*run.footer));
    }
    if (run.foreground)
        frame_push_frame(frame, Point{}, std::move(*run.foreground));

    std::vector<const introspection::CounterChange*> updates;
    collect_page_updates(frame, updates);
    std::uint64_t logical = counter.logical;
    for (const introspection::CounterChange* change : updates) {
        introspection::CounterState state{logical};
        if (auto applied = introspection::counter_state_apply(state, engine, *change); !applied)
            return std::unexpected(std::move(applied).error());
        logical = state.first();
    }
    counter.logical = logical;

    Page page{std::move(frame), std::move(run.fill), std::move(run.numbering), std::move(run.supplement),
              counter.logical};
    if (counter.physical != std::numeric_limits<std::uint64_t>::max())
        ++counter.physical;
    if (counter.logical != std::numeric_limits<std::uint64_t>::max())
        ++counter.logical;
    return page;
}

} // namespace tessary::layout::pages
