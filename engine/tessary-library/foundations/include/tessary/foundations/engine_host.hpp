// engine_host.hpp - EngineHost: what native functions ask of the world around the engine.
//
// The embedding gives one host to a compilation: the sources of its files, and the UTC
// instant at which the compilation started (so that every "today" of one compilation is
// the same day). Tests give a host with a fixed instant.
#pragma once

#include "tessary/syntax/file_id.hpp"
#include "tessary/syntax/source.hpp"

#include <chrono>
#include <optional>

namespace tessary::foundations {

class EngineHost {
public:
    virtual ~EngineHost() = default;

    // The source of a file; none when it cannot be read (the reader's error stays with it).
    [[nodiscard]] virtual std::optional<syntax::Source> source(syntax::FileId id) const = 0;
    // The UTC instant at which the compilation started.
    [[nodiscard]] virtual std::chrono::system_clock::time_point compilation_instant() const = 0;
};

} // namespace tessary::foundations
