// traced_span.hpp - TracedSpan: the span whose values an editor inspects, as a tracked input.
//
// An editor asks what the expression under the cursor evaluated to: the values at that
// span are recorded in the sink. An evaluation asks the traced span only for its own file
// ("is the inspected span in file F?"); the question is recorded for a memoised caller,
// so a cached evaluation is reused only while the answer for its file stays the same.
#pragma once

#include "tessary/syntax/file_id.hpp"
#include "tessary/syntax/span.hpp"

#include "platform/memo/hash128.hpp"
#include "platform/memo/tracked.hpp"

#include <optional>

namespace tessary::foundations {

struct TracedSpan {
    std::optional<syntax::Span> span;  // none: nothing is inspected
};

// One question: the traced span if it lies in this file.
struct TracedSpanCall {
    syntax::FileId file;
};

struct TracedSpanTracking {
    using Input = TracedSpan;
    using Call = TracedSpanCall;
    [[nodiscard]] static platform::memo::Hash128 replay(const TracedSpan& traced, const TracedSpanCall& call);
    [[nodiscard]] static platform::memo::Hash128 call_hash(const TracedSpanCall& call);
};

// A traced span that holds no span, for computations that must see none.
[[nodiscard]] const TracedSpan& no_traced_span() noexcept;

// The traced span as the engine context holds it; the default inspects nothing.
class TracedSpanHandle {
public:
    TracedSpanHandle() noexcept : m_tracked(no_traced_span()) {}
    explicit TracedSpanHandle(platform::memo::Tracked<TracedSpanTracking> tracked) noexcept : m_tracked(tracked) {}

    // The inspected span when it lies in `file`, recorded for a memoised caller.
    [[nodiscard]] std::optional<syntax::Span> get(syntax::FileId file) const;

    // For handing the traced span to a memoised computation.
    [[nodiscard]] platform::memo::Tracked<TracedSpanTracking> tracked() const noexcept { return m_tracked; }

private:
    platform::memo::Tracked<TracedSpanTracking> m_tracked;
};
} // namespace tessary::foundations
