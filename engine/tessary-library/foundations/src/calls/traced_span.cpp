// traced_span.cpp - the traced span's one question and its record.
#include "tessary/foundations/calls/traced_span.hpp"

#include "platform/memo/sip_hasher.hpp"

namespace tessary::foundations {

namespace {

std::optional<syntax::Span> span_in_file(const TracedSpan& traced, syntax::FileId file)
{
    if (!traced.span || traced.span->file_id() != file)
        return std::nullopt;
    return traced.span;
}

platform::memo::Hash128 hash_answer(const std::optional<syntax::Span>& answer)
{
    platform::memo::SipHasher hasher;
    hasher.write_u8(answer ? 1 : 0);
    if (answer)
        hasher.write_u64(answer->raw());
    return hasher.finish128();
}

// Every closure body asks, and nearly always nothing is inspected in its file: that
// answer's hash is made once.
platform::memo::Hash128 traced_span_answer_hash(const std::optional<syntax::Span>& answer)
{
    static const platform::memo::Hash128 none = hash_answer(std::nullopt);
    return answer ? hash_answer(answer) : none;
}

} // namespace

platform::memo::Hash128 TracedSpanTracking::replay(const TracedSpan& traced, const TracedSpanCall& call)
{
    return traced_span_answer_hash(span_in_file(traced, call.file));
}

platform::memo::Hash128 TracedSpanTracking::call_hash(const TracedSpanCall& call)
{
    // The question's one field is its identity.
    return {static_cast<std::uint64_t>(call.file.raw()) + 1, 0};
}

const TracedSpan& no_traced_span() noexcept
{
    static const TracedSpan none;
    return none;
}

std::optional<syntax::Span> TracedSpanHandle::get(syntax::FileId file) const
{
    auto answer = span_in_file(m_tracked.input(), file);
    m_tracked.record(TracedSpanCall{file}, traced_span_answer_hash(answer));
    return answer;
}

} // namespace tessary::foundations
