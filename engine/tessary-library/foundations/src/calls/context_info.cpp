// context_info.cpp - the context requirements and the recording of their answers.
#include "tessary/foundations/calls/context_info.hpp"

#include "tessary/foundations/calls/engine_context.hpp"

#include "platform/memo/sip_hasher.hpp"

namespace tessary::foundations {

namespace {

using platform::memo::Hash128;
using platform::memo::SipHasher;

// The answer's hash opens with 0 for a success and 1 for a failure, so that no value
// can hash like an error; a failure then hashes its texts.
Hash128 failure_hash(const diag::HintedString& error)
{
    SipHasher hasher;
    hasher.write_u8(1);
    for (const auto& item : error.items())
        hasher.write_str(item.view());
    return hasher.finish128();
}

template <typename T, typename HashValue>
diag::HintedResult<T> context_info_record(ContextRef context, ContextOp op, diag::HintedResult<T> answer, HashValue hash_value)
{
    ContextTracker* tracker = context.tracker();
    if (tracker == nullptr)
        return answer;
    if (!answer) {
        tracker->record(op, failure_hash(answer.error()));
        return answer;
    }
    SipHasher hasher;
    hasher.write_u8(0);
    hash_value(hasher, answer);
    tracker->record(op, hasher.finish128());
    return answer;
}

// The known part of the context, or the context error; recorded either way.
template <typename T, typename HashValue>
diag::HintedResult<T> require(ContextRef context, ContextOp op, const std::optional<T>& known, HashValue hash_value)
{
    // The error's text is built only when it is the answer: a replay asks for a known
    // context far more often than for a missing one.
    diag::HintedResult<T> answer = known ? diag::HintedResult<T>(*known) : std::unexpected(context_unknown_error());
    return context_info_record(context, op, std::move(answer), [&](SipHasher& h, const diag::HintedResult<T>& a) {
        hash_value(h, *a);
    });
}

} // namespace

diag::HintedString context_unknown_error()
{
    return diag::HintedString("can only be used when context is known",
                              {"try wrapping this in a `context` expression",
                               "the `context` expression should wrap everything that depends on this function"});
}

diag::HintedResult<Location> context_location(ContextRef context)
{
    return require(context, ContextOp::Location, context.info().location, [](SipHasher& h, const Location& a) {
        h.write_u64(a.low);
        h.write_u64(a.high);
    });
}

diag::HintedResult<StyleChain> context_styles(ContextRef context)
{
    return require(context, ContextOp::Styles, context.info().styles, [](SipHasher& h, const StyleChain& a) {
        const Hash128 chain = style_chain_hash(a);
        h.write_u64(chain.low);
        h.write_u64(chain.high);
    });
}

diag::HintedResult<void> context_introspect(ContextRef context)
{
    const ContextInfo& info = context.info();
    diag::HintedResult<void> answer;
    if (!info.location && !info.styles)
        answer = std::unexpected(context_unknown_error());
    return context_info_record(context, ContextOp::Introspect, std::move(answer), [](SipHasher&, const auto&) {});
}

Hash128 ContextTracking::replay(const ContextInfo& info, ContextOp op)
{
    // The question is asked again of the current context through a tracker of its own,
    // which hashes the answer exactly as the first time.
    ContextTracker tracker;
    ContextRef context(info, tracker);
    switch (op) {
    case ContextOp::Location: (void)context_location(context); break;      // only the record counts
    case ContextOp::Styles: (void)context_styles(context); break;          // only the record counts
    case ContextOp::Introspect: (void)context_introspect(context); break;  // only the record counts
    }
    return tracker.calls().empty() ? platform::memo::empty_hash() : tracker.calls().front().answer;
}

ContextRef context_of(const EngineContext& engine) noexcept
{
    // A caller without context: every requirement fails.
    static const ContextInfo unknown;
    const ContextInfo& info = engine.context ? *engine.context : unknown;
    if (engine.context_tracker != nullptr)
        return ContextRef(info, *engine.context_tracker);
    return ContextRef(info);
}

} // namespace tessary::foundations
