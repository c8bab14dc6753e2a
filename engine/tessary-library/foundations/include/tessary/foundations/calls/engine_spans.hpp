// engine_spans.hpp - EngineSpans: where spans lie in the sources of the engine's world.
//
// Traces of calls, imports and show rules are added only to errors that arose outside
// the traced expression, which needs the byte ranges of spans.
#pragma once

#include "tessary/diag/trace_errors.hpp"
#include "tessary/foundations/calls/engine_context.hpp"

#include <optional>

namespace tessary::foundations {

// Byte ranges of spans, from the sources of the engine's world (recorded for a memoised
// caller); none for a detached span or a source the world cannot give.
class EngineSpans final : public diag::SpanResolver {
public:
    explicit EngineSpans(const EngineContext& engine) noexcept : m_engine(engine) {}
    [[nodiscard]] std::optional<diag::ByteRange> range(syntax::Span span) const override;

private:
    const EngineContext& m_engine;
};

} // namespace tessary::foundations
