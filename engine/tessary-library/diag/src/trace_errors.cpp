// trace_errors.cpp - the trace rule of calls and imports.
#include "tessary/diag/trace_errors.hpp"

namespace tessary::diag {

namespace {

// Whether a diagnostic's place lies within the traced expression.
bool lies_inside(Span inner, Span outer, ByteRange outer_range, const SpanResolver& resolver)
{
    // Two spans without a file count as the same file, as two spans of one file do.
    if (inner.file_id() != outer.file_id())
        return false;
    std::optional<ByteRange> range = resolver.range(inner);
    return range && range->start >= outer_range.start && range->end <= outer_range.end;
}

} // namespace

void trace_diagnostics(Diagnostics& errors, const TraceEntry& point, Span span, ByteRange span_range,
                       const SpanResolver& resolver)
{
    if (errors.empty())
        return;
    for (SourceDiagnostic& diagnostic : errors.make_mut()) {
        if (lies_inside(diagnostic.span, span, span_range, resolver))
            continue;
        diagnostic.trace.push_back(TracePoint{point, span});
    }
}

} // namespace tessary::diag
