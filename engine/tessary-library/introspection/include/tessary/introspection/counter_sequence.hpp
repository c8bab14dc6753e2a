// counter_sequence.hpp - a counter's numbers over the laid-out document.
//
// A counter stores nothing. Its value anywhere comes from the last round's layout index:
// the index lists, in document order, the counter's update elements and the elements it
// counts, and walking them while applying each one's change gives the counter's
// sequence of stops. The sequence is memoised on the counter's subject, and every
// question about the counter (at a location, at the end, both) is one lookup into it.
// The page counter also advances with the physical page, so its answers are corrected to
// the page of the place asked about.
#pragma once

#include "tessary/foundations/calls/context_info.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/introspection/counter_change.hpp"
#include "tessary/introspection/counter_subject.hpp"
#include "tessary/introspection/layout_index_handle.hpp"
#include "tessary/introspection/page_view.hpp"
#include "tessary/utils/eco_vec.hpp"

namespace tessary::introspection {

struct CounterStop {
    CounterState numbers;
    std::uint64_t page = 1;
};

// Entry 0 is the state before any element; entry i the state after the i-th element.
using CounterSequence = utils::EcoVec<CounterStop>;

// The counter's update elements, or them and the elements the counter's selector matches.
[[nodiscard]] foundations::Selector counter_selector(const CounterSubject& subject);

[[nodiscard]] diag::SourceResult<CounterSequence> counter_sequence(const CounterSubject& subject,
                                                                   foundations::EngineContext& engine,
                                                                   const LayoutIndexHandle& index);
// The numbers at `location`: after the element there, or after the last one before it.
[[nodiscard]] diag::SourceResult<CounterState> counter_at_location(const CounterSubject& subject,
                                                                   foundations::EngineContext& engine,
                                                                   const LayoutIndexHandle& index,
                                                                   foundations::Location location);
// The first number at `location` and the first number at the end.
[[nodiscard]] diag::SourceResult<CounterState> counter_both_at_location(const CounterSubject& subject,
                                                                        foundations::EngineContext& engine,
                                                                        const LayoutIndexHandle& index,
                                                                        foundations::Location location);
// The numbers at the end; the context must know a location or styles.
[[nodiscard]] diag::SourceResult<CounterState> counter_final_value(const CounterSubject& subject,
                                                                   foundations::EngineContext& engine,
                                                                   const LayoutIndexHandle& index,
                                                                   foundations::ContextRef context, syntax::Span span);

// The running page number of page layout.
struct RunningPageNumber {
    std::uint64_t physical = 1;
    std::uint64_t logical = 1;
};

// Applies the page-counter updates that a finished page holds to the logical number.
[[nodiscard]] diag::SourceResult<void> page_counter_visit(RunningPageNumber& running,
                                                          foundations::EngineContext& engine, const FrameView& frame);

} // namespace tessary::introspection
