// engine_spans.cpp - byte ranges of spans, read from the sources of the engine's world.
#include "tessary/foundations/calls/engine_spans.hpp"

#include "tessary/foundations/calls/world.hpp"
#include "tessary/syntax/parented_node.hpp"

namespace tessary::foundations {

// Resolves a span to a byte range, using the range it carries if there is one and otherwise
// looking its node up in the source file; a detached span, an unavailable source or an unknown
// node gives none.
std::optional<diag::ByteRange> EngineSpans::range(syntax::Span span) const
{
    if (span.is_detached())
        return std::nullopt;
    if (auto range = span.range())
        return diag::ByteRange{range->first, range->second};
    auto id = span.file_id();
    if (!id)
        return std::nullopt;
    auto source = world_source(m_engine, *id);
    if (!source)
        return std::nullopt;
    auto range = syntax::source_span_range(*source, span);
    if (!range)
        return std::nullopt;
    return diag::ByteRange{range->first, range->second};
}

} // namespace tessary::foundations
