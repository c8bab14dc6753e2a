// call_inputs.cpp - recording and replaying what a closure call asked of its inputs.
#include "call_inputs.hpp"

#include "platform/memo/sip_hasher.hpp"

namespace tessary::eval {

using platform::memo::Hash128;
using platform::memo::SipHasher;

Hash128 RouteTracking::replay(const diag::RecursionTrack& route, const Call&)
{
    // The whole chain, innermost level first; a hash of bounded size for a bounded chain
    // (the depth limit keeps it short).
    SipHasher h;
    for (const diag::RecursionTrack* level = &route; level != nullptr; level = level->outer()) {
        h.write_u8(level->outer() == nullptr ? 0 : 1);
        h.write_u64(level->own_depth());
        h.write_u64(level->file_id() ? level->file_id()->raw() : 0);
    }
    return h.finish128();
}

Hash128 ContextTracking::replay(const foundations::ContextInfo& info, foundations::ContextOp op)
{
    // The question is asked again of the current context through a tracker of its own,
    // which hashes the answer exactly as the first time.
    foundations::ContextTracker tracker;
    foundations::ContextRef context(info, tracker);
    switch (op) {
    case foundations::ContextOp::Location: (void)foundations::context_location(context); break;   // only the record counts
    case foundations::ContextOp::Styles: (void)foundations::context_styles(context); break;       // only the record counts
    case foundations::ContextOp::Introspect: (void)foundations::context_introspect(context); break;  // only the record counts
    }
    return tracker.calls().empty() ? platform::memo::empty_hash() : tracker.calls().front().answer;
}

Hash128 world_file_hash(const std::expected<foundations::Bytes, diag::FileError>& file)
{
    SipHasher h;
    if (file) {
        Hash128 bytes = file->hash128();
        h.write_u8(0);
        h.write_u64(bytes.low);
        h.write_u64(bytes.high);
    } else {
        h.write_u8(1);
        h.write_str(diag::file_error_display(file.error()));
    }
    return h.finish128();
}

Hash128 world_source_hash(const std::optional<syntax::Source>& source)
{
    SipHasher h;
    h.write_u8(source ? 0 : 1);
    if (source)
        h.write_str(source->text());
    return h.finish128();
}

Hash128 world_instant_hash(std::chrono::system_clock::time_point instant)
{
    SipHasher h;
    h.write_i64(std::chrono::duration_cast<std::chrono::nanoseconds>(instant.time_since_epoch()).count());
    return h.finish128();
}

Hash128 WorldTracking::replay(const WorldInput& input, const WorldCall& call)
{
    if (input.world == nullptr)
        return platform::memo::empty_hash();
    auto id = syntax::FileId::from_raw(call.file);
    switch (call.kind) {
    case WorldCall::Kind::File:
        return id ? world_file_hash(input.world->file(*id)) : platform::memo::empty_hash();
    case WorldCall::Kind::Source:
        return id ? world_source_hash(input.world->source(*id)) : platform::memo::empty_hash();
    case WorldCall::Kind::Instant: return world_instant_hash(input.world->compilation_instant());
    }
    return platform::memo::empty_hash();
}

Hash128 WorldTracking::call_hash(const WorldCall& call)
{
    return {static_cast<std::uint64_t>(call.kind), call.file};
}

std::expected<foundations::Bytes, diag::FileError> RecordingWorld::file(syntax::FileId id) const
{
    auto answer = m_inner.file(id);
    keep({WorldCall::Kind::File, id.raw()}, world_file_hash(answer));
    return answer;
}

std::optional<syntax::Source> RecordingWorld::source(syntax::FileId id) const
{
    auto answer = m_inner.source(id);
    keep({WorldCall::Kind::Source, id.raw()}, world_source_hash(answer));
    return answer;
}

std::chrono::system_clock::time_point RecordingWorld::compilation_instant() const
{
    auto answer = m_inner.compilation_instant();
    keep({WorldCall::Kind::Instant, 0}, world_instant_hash(answer));
    return answer;
}

void RecordingWorld::keep(WorldCall call, Hash128 answer) const
{
    std::lock_guard lock(m_mutex);
    m_asked.push_back({call, answer});
}

std::vector<RecordingWorld::Asked> RecordingWorld::take() const
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_asked, {});
}

} // namespace tessary::eval
