// trace_errors.hpp - adding the call or import an error travelled through to its trace.
//
// The evaluator applies trace_errors to the result of every call and import, with the
// span of that call or import. Each diagnostic that did not arise inside that very
// expression gets the point appended, so as an error travels outwards its trace lists the
// innermost point first. An error at one of the call's own arguments stays untraced by
// that call: its place already says where it is.
#pragma once

#include "tessary/diag/source_result.hpp"

#include <cstddef>
#include <optional>
#include <type_traits>
#include <utility>

namespace tessary::diag {

// A byte range of a source text, start inclusive and end exclusive.
struct ByteRange {
    std::size_t start = 0;
    std::size_t end = 0;

    friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

// How spans resolve to byte ranges of their sources. The engine's world answers from the
// sources it has; none for a detached span or a source that cannot be read.
class SpanResolver {
public:
    virtual ~SpanResolver() = default;
    [[nodiscard]] virtual std::optional<ByteRange> range(Span span) const = 0;
};

// Appends `point` at `span` to each diagnostic that does not lie inside `span_range`, the
// range of `span`, in the same file.
void trace_diagnostics(Diagnostics& errors, const TraceEntry& point, Span span, ByteRange span_range,
                       const SpanResolver& resolver);

// A success passes unchanged; so does a failure when `span` has no range. Otherwise the
// failure is traced as above. `make_point` is a TraceEntry or a callable that makes one,
// called only when a point is needed.
template <typename T, typename MakePoint>
[[nodiscard]] SourceResult<T> trace_errors(SourceResult<T> result, MakePoint&& make_point, Span span,
                                           const SpanResolver& resolver)
{
    if (result.has_value())
        return result;
    std::optional<ByteRange> span_range = resolver.range(span);
    if (!span_range)
        return result;
    Diagnostics errors = std::move(result).error();
    if constexpr (std::is_invocable_r_v<TraceEntry, MakePoint>)
        trace_diagnostics(errors, std::forward<MakePoint>(make_point)(), span, *span_range, resolver);
    else
        trace_diagnostics(errors, make_point, span, *span_range, resolver);
    return std::unexpected(std::move(errors));
}

} // namespace tessary::diag
