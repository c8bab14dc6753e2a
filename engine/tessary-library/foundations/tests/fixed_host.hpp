// fixed_host.hpp - a world for tests: a fixed set of sources and a pinned clock.
#pragma once

#include "call_helper.hpp"
#include "tessary/foundations/calls/world.hpp"

#include <map>

namespace tessary::foundations::testing {

// Answers file and source lookups from an in-memory map keyed by the raw file id, and the clock
// query with one instant fixed at construction, so results don't depend on the disk or the time of
// day. A test adds its sources first, then passes the host to call_hosted, which puts a pointer to
// it in the engine context for that call. An id that was not added gives a not_found error.
class FixedHost final : public World {
public:
    explicit FixedHost(std::chrono::system_clock::time_point instant = {}) : m_instant(instant) {}

    // Reading the id here is fine, since std::move only casts. A second source with the same id is
    // dropped, as emplace keeps the first.
    void add(syntax::Source source) { m_sources.emplace(source.id().raw(), std::move(source)); }

    [[nodiscard]] std::expected<Bytes, diag::FileError> file(syntax::FileId id) const override
    {
        auto it = m_sources.find(id.raw());
        if (it == m_sources.end())
            return std::unexpected(diag::FileError::not_found("file " + std::to_string(id.raw())));
        return Bytes::from_str(Str(std::string(it->second.text())));
    }
    [[nodiscard]] std::expected<syntax::Source, diag::FileError> source(syntax::FileId id) const override
    {
        auto it = m_sources.find(id.raw());
        if (it == m_sources.end())
            return std::unexpected(diag::FileError::not_found("file " + std::to_string(id.raw())));
        return it->second;
    }
    [[nodiscard]] std::chrono::system_clock::time_point compilation_instant() const override { return m_instant; }

private:
    std::chrono::system_clock::time_point m_instant;
    std::map<std::uint16_t, syntax::Source> m_sources;
};

// Calls a native function with the host, keeping the warnings in `sink`.
inline diag::SourceResult<Value> call_hosted(const World& host, Sink& sink, const Func& func,
                                             Arguments args)
{
    diag::RecursionTrack route;
    EngineContext engine{sink, route, &host};
    return func_call(func, engine, std::move(args));
}

} // namespace tessary::foundations::testing
