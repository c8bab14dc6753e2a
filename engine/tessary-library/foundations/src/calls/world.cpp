// world.cpp - sources parsed once per content, and the world's tracked answers.
#include "tessary/foundations/calls/world.hpp"

#include "tessary/foundations/values/bytes_to_str.hpp"
#include "tessary/foundations/calls/engine_context.hpp"

#include "platform/memo/sip_hasher.hpp"

namespace tessary::foundations {

// Serves files and parsed sources and records each answer's hash, so that a memoized result can
// later be checked by asking the same question again. Parsed sources are kept per file id together
// with the hash of their bytes, under a lock, and reused while the bytes stay the same. The
// engine-facing functions ask the world first, then push the question and the answer hash to the
// constraint if there is one. Replay repeats the question and must hash the answer in exactly the
// same way.
std::expected<syntax::Source, diag::FileError> World::source(syntax::FileId id) const
{
    auto bytes = file(id);
    if (!bytes)
        return std::unexpected(std::move(bytes).error());
    const platform::memo::Hash128 hash = platform::memo::hash128(bytes->view());
    {
        std::lock_guard lock(m_sources_lock);
        auto it = m_sources.find(id.raw());
        // The id alone is not enough: if the file's bytes changed, the hash differs and the text
        // is parsed again.
        if (it != m_sources.end() && it->second.bytes_hash == hash)
            return it->second.source;
    }
    auto text = bytes_to_str(*bytes);
    // A failed decoding is not kept, so the next request for the file tries again.
    if (!text)
        return std::unexpected(diag::FileError{diag::FileError::Kind::InvalidUtf8, {}, {}, {}});
    // Parsed outside the lock: two threads may parse one file at once; either result serves.
    syntax::Source source = syntax::Source::make(id, std::string(text->view()));
    std::lock_guard lock(m_sources_lock);
    // Replaces an entry made from older bytes, so the map holds at most one source per file id.
    m_sources.insert_or_assign(id.raw(), KeptSource{hash, source});
    return source;
}

platform::memo::Hash128 source_text_hash(const syntax::Source& source)
{
    // The slot's zero means "not computed", so a computed hash never is zero.
    if (auto cached = source.cached_lines_hash())
        return platform::memo::Hash128{cached->low, cached->high};
    platform::memo::Hash128 hash = platform::memo::hash128_in_parts(source.text());
    // Forces the lowest bit on, so a low word of 6 is stored and returned as 7. The returned value
    // must be the adjusted one, or the first call would differ from later cached ones.
    hash.low |= 1;
    source.cache_lines_hash(syntax::Hash128{hash.high, hash.low});
    return hash;
}

namespace {

// Success and failure hash apart; a failure hashes its display text, which names its kind.
template <class T, class HashValue>
platform::memo::Hash128 answer_hash(const std::expected<T, diag::FileError>& answer, HashValue&& hash_value)
{
    platform::memo::SipHasher hasher;
    // The leading byte keeps a success from feeding the hasher the same input as a failure.
    hasher.write_u8(answer ? 1 : 0);
    if (answer)
        hash_value(hasher, *answer);
    else
        hasher.write_str(diag::file_error_display(answer.error()));
    return hasher.finish128();
}

platform::memo::Hash128 file_hash(const std::expected<Bytes, diag::FileError>& answer)
{
    return answer_hash(answer, [](platform::memo::SipHasher& h, const Bytes& bytes) { h.write(bytes.view()); });
}

platform::memo::Hash128 source_hash(const std::expected<syntax::Source, diag::FileError>& answer)
{
    return answer_hash(answer, [](platform::memo::SipHasher& h, const syntax::Source& source) {
        // Uses the hash cached on the source, so hashing the same source again does not go through
        // its text.
        const platform::memo::Hash128 text = source_text_hash(source);
        h.write_u64(source.id().raw());
        h.write_u64(text.low);
        h.write_u64(text.high);
    });
}

void record(const EngineContext& engine, WorldCall call, platform::memo::Hash128 answer)
{
    if (engine.world_constraint != nullptr)
        engine.world_constraint->push(call, answer);
}

diag::FileError no_world() { return diag::FileError::other("cannot access file system from here"); }

} // namespace

platform::memo::Hash128 WorldTracking::replay(const World& world, const WorldCall& call)
{
    // Uses the same hash functions as world_file and world_source. If one side changed alone,
    // unchanged files would appear changed.
    if (call.kind == WorldCall::Kind::File)
        return file_hash(world.file(call.id));
    return source_hash(world.source(call.id));
}

platform::memo::Hash128 WorldTracking::call_hash(const WorldCall& call)
{
    platform::memo::SipHasher hasher;
    // The kind is part of the identity because the bytes and the parsed source of one file are
    // separate questions with differently computed hashes.
    hasher.write_u8(static_cast<std::uint8_t>(call.kind));
    hasher.write_u64(call.id.raw());
    return hasher.finish128();
}

std::expected<Bytes, diag::FileError> world_file(const EngineContext& engine, syntax::FileId id)
{
    // An engine without a world gets an error, and nothing is recorded for it.
    if (engine.world == nullptr)
        return std::unexpected(no_world());
    auto answer = engine.world->file(id);
    // record() checks for null too, but its hash argument would be computed before that check;
    // testing here avoids hashing a whole file for nobody.
    if (engine.world_constraint != nullptr)
        record(engine, {WorldCall::Kind::File, id}, file_hash(answer));
    return answer;
}

std::expected<syntax::Source, diag::FileError> world_source(const EngineContext& engine, syntax::FileId id)
{
    if (engine.world == nullptr)
        return std::unexpected(no_world());
    auto answer = engine.world->source(id);
    if (engine.world_constraint != nullptr)
        record(engine, {WorldCall::Kind::Source, id}, source_hash(answer));
    return answer;
}

} // namespace tessary::foundations
