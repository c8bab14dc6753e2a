// counter_sequence.cpp - walking a counter's elements in document order.
#include "tessary/introspection/counter_sequence.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/elements/element.hpp"
#include "tessary/introspection/counter.hpp"
#include "tessary/introspection/counter_update.hpp"

#include "tessary/utils/internal_fault.hpp"

#include "kept_selectors.hpp"
#include "sequence_memo.hpp"

namespace tessary::introspection {

namespace fnd = tessary::foundations;
using platform::memo::Hash128;

namespace {

// Replays a counter over the document once and answers later questions from the recording.
// compute() walks the elements matched by counter_selector() and records a stop, meaning the
// numbers and the page, before the first element and after each one. counter_sequence() passes
// that walk through the memo with SubjectKey supplying hash and equality. Lookups at a location
// count the matching elements before it and use the count as an index into the stops, so both must
// use the same selector. Page counters also add the pages turned since their stop.
// page_counter_visit() works apart from this, applying page updates found in a frame directly to a
// running number.
struct SubjectKey {
    using Value = CounterSubject;
    static Hash128 hash(const CounterSubject& subject)
    {
        platform::memo::SipHasher h;
        counter_subject_hash(h, subject);
        return h.finish128();
    }
    static bool equal(const CounterSubject& a, const CounterSubject& b) { return a == b; }
};

// The change an element makes to its counter: its own, or a step at level 1.
std::optional<CounterChange> change_of(const fnd::Content& element)
{
    // The capability comes back as an untyped pointer, so the cast holds only if an element's
    // table answers this id with a CounterStepOps, as counter_update_capabilities() does.
    if (const auto* ops = static_cast<const CounterStepOps*>(element.element().element_capability(fnd::CounterStep::id)))
        return ops->step(element);
    return CounterChange::step(1);
}

// The counter's selector, kept per thread: every get() asks the index with it.
KeyedSelector kept_counter_selector(const CounterSubject& subject)
{
    thread_local KeptSelectors<CounterSubject> kept;
    return kept.get(subject, counter_selector);
}

// Stops at zero because the subtraction is unsigned: from page 2 to page 5 gives 3, while a then
// of 5 and a now of 2 gives 0 instead of a huge number.
std::uint64_t pages_ahead(std::uint64_t now, std::uint64_t then) { return now > then ? now - then : 0; }

diag::SourceResult<CounterSequence> compute(const CounterSubject& subject, fnd::EngineContext& engine,
                                            const LayoutIndexHandle& index)
{
    const bool is_page = subject.kind() == CounterSubject::Kind::Page;
    // Update functions run where neither a location nor styles are known.
    fnd::EngineContext plain = engine;
    // Clearing these on a copy leaves the caller's engine with its context.
    plain.context = nullptr;
    plain.context_tracker = nullptr;

    CounterState numbers = CounterState::initial(is_page);
    std::uint64_t page = 1;
    // The entry for the document start means the list is never empty, so back() is valid and index
    // 0 stands for no element passed yet.
    std::vector<CounterStop> stops{{numbers, page}};
    for (const fnd::Content& element : index.query(kept_counter_selector(subject))) {
        if (is_page) {
            const std::uint64_t p = index.page(*element.location());
            // Page turns are added before the element's own change. With an update to 10 on page
            // 3, the number goes from 1 to 3 and is then set to 10, and the stop records page 3.
            // The other order would add the two turns on top of 10.
            numbers.step(1, pages_ahead(p, page));
            page = p;
        }
        if (auto change = change_of(element)) {
            // Checked here so that a too deep level becomes an error at the element;
            // CounterState::step() would throw an InternalFault for it.
            if (change->kind() == CounterChange::Kind::Step && change->level() > CounterState::max_level)
                return std::unexpected(diag::error_at(element.span(), "number too large"));
            TESSARY_TRY(counter_state_apply(numbers, plain, *change));
        }
        // Pushed even when the element makes no change. Stop i is thus the state after i matched
        // elements, which stop_at() relies on.
        stops.push_back({numbers, page});
    }
    return CounterSequence(std::move(stops));
}

struct StopAt {
    CounterSequence sequence;
    std::uint64_t i;
};

// Finds the stop that holds at a location. The sequence is returned by value with the index, so
// callers can also reach its last stop without asking again.
diag::SourceResult<StopAt> stop_at(const CounterSubject& subject, fnd::EngineContext& engine,
                                      const LayoutIndexHandle& index, fnd::Location location)
{
    CounterSequence sequence = TESSARY_TRY(counter_sequence(subject, engine, index));
    const std::uint64_t i = index.query_count_before(kept_counter_selector(subject), location);
    // n elements give n + 1 stops, so a count from 0 to n fits. A larger one means the count and
    // the sequence disagree, which is an internal fault and not a user error.
    if (i >= sequence.size())
        throw utils::InternalFault("a counter's count runs past its sequence");
    return StopAt{std::move(sequence), i};
}

} // namespace

fnd::Selector counter_selector(const CounterSubject& subject)
{
    fnd::FieldFilters filters;
    // Filters on field 0 of the update element, which has to be the key, so that updates of other
    // counters do not match.
    filters.push_back({0, counter_subject_value(subject)});
    fnd::Selector updates = fnd::Selector::elem(CounterUpdateElem::table, std::move(filters));
    if (subject.kind() != CounterSubject::Kind::Selector)
        return updates;
    // A selector counter is moved both by explicit updates and by the matched elements themselves;
    // string and page counters have just the updates.
    return fnd::Selector::or_({std::move(updates), subject.selector_value()});
}

diag::SourceResult<CounterSequence> counter_sequence(const CounterSubject& subject, fnd::EngineContext& engine,
                                                     const LayoutIndexHandle& index)
{
    // The callback works with the engine and index handed to it by the memo and not with the outer
    // ones; it takes only the subject from outside.
    return memoised_sequence<SubjectKey, diag::SourceResult<CounterSequence>>(
        subject, engine, index,
        [&](fnd::EngineContext& inner, const LayoutIndexHandle& asked) { return compute(subject, inner, asked); });
}

// Takes the numbers of the stop in force at the location. For a page counter set to 10 on page 3,
// a location on page 5 with no update between gives 10 + 2 = 12.
diag::SourceResult<CounterState> counter_at_location(const CounterSubject& subject, fnd::EngineContext& engine,
                                                     const LayoutIndexHandle& index, fnd::Location location)
{
    auto [sequence, i] = TESSARY_TRY(stop_at(subject, engine, index, location));
    CounterState numbers = sequence[i].numbers;
    // Page-counter answers always have exactly one number, a step by 0 included.
    if (subject.kind() == CounterSubject::Kind::Page)
        numbers.step(1, pages_ahead(index.page(location), sequence[i].page));
    return numbers;
}

// Packs the current and the final value into one two-number state, keeping just the first level of
// each. A page counter without updates on page 3 of 12 gives {3, 12}; a selector counter at {2, 3}
// that ends at {5, 1} gives {2, 5}.
diag::SourceResult<CounterState> counter_both_at_location(const CounterSubject& subject, fnd::EngineContext& engine,
                                                          const LayoutIndexHandle& index, fnd::Location location)
{
    auto [sequence, i] = TESSARY_TRY(stop_at(subject, engine, index, location));
    CounterState at = sequence[i].numbers;
    CounterState end = sequence.back().numbers;
    if (subject.kind() == CounterSubject::Kind::Page) {
        at.step(1, pages_ahead(index.page(location), sequence[i].page));
        end.step(1, pages_ahead(index.pages(), sequence.back().page));
    }
    return CounterState{at.first(), end.first()};
}

diag::SourceResult<CounterState> counter_final_value(const CounterSubject& subject, fnd::EngineContext& engine,
                                                     const LayoutIndexHandle& index, fnd::ContextRef context,
                                                     syntax::Span span)
{
    // Only the check matters here: without a usable context the call fails at span before any
    // sequence is computed.
    TESSARY_TRY(diag::result_at(fnd::context_introspect(context), span));
    CounterSequence sequence = TESSARY_TRY(counter_sequence(subject, engine, index));
    CounterState numbers = sequence.back().numbers;
    if (subject.kind() == CounterSubject::Kind::Page)
        numbers.step(1, pages_ahead(index.pages(), sequence.back().page));
    return numbers;
}

// Walks the frame depth first in item order with an explicit stack of frames and next positions,
// so nested groups need no recursion. On an error, updates applied earlier in the frame stay in
// running.
diag::SourceResult<void> page_counter_visit(RunningPageNumber& running, fnd::EngineContext& engine,
                                            const FrameView& frame)
{
    std::vector<std::pair<const FrameView*, std::size_t>> open{{&frame, 0}};
    while (!open.empty()) {
        auto& [current, next] = open.back();
        if (next == current->item_count()) {
            open.pop_back();
            continue;
        }
        // The position advances and the item is copied out before a group is pushed, because
        // emplace_back may reallocate the stack and leave current and next dangling.
        const FrameItemView item = current->item(next++);
        if (item.kind == FrameItemView::Kind::Group) {
            open.emplace_back(item.frame, 0);
            continue;
        }
        if (item.kind != FrameItemView::Kind::Tag || item.tag->kind != Tag::Kind::Start || !item.tag->content)
            continue;
        const fnd::Content& element = *item.tag->content;
        if (!element.is(CounterUpdateElem::table))
            continue;
        const auto& fields = fnd::content_fields<CounterUpdateElem>(element);
        if (fields.key.kind() != CounterSubject::Kind::Page)
            continue;
        if (fields.update.kind() == CounterChange::Kind::Step && fields.update.level() > CounterState::max_level)
            return std::unexpected(diag::error_at(element.span(), "number too large"));
        // The running number has one level, so deeper ones are dropped after each update. From 4,
        // a step at level 2 gives {4, 1} and leaves 4; a set to {7, 2} leaves 7.
        CounterState numbers{running.logical};
        TESSARY_TRY(counter_state_apply(numbers, engine, fields.update));
        running.logical = numbers.first();
    }
    return {};
}

} // namespace tessary::introspection
