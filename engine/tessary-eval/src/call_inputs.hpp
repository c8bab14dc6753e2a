// call_inputs.hpp - the tracked inputs of a memoised closure call.
//
// A closure call is keyed by the function and its arguments; what else its result
// depends on is tracked: the files it read through the world, the chain of calls and
// imports it runs under (the depth limit and the import cycle check read it), and the
// context it asked for. Its warnings are recorded and reach the caller's sink again on
// every reuse. Each input is handed to the call through a stand-in that answers from
// the real input and records what was asked.
#pragma once

#include "tessary/diag/diagnostic.hpp"
#include "tessary/diag/recursion_track.hpp"
#include "tessary/diag/sink.hpp"
#include "tessary/foundations/context_info.hpp"
#include "tessary/foundations/world.hpp"

#include "platform/memo/hash128.hpp"

#include <cstdint>
#include <mutex>
#include <vector>

namespace tessary::eval {

// The warnings of a call, given again to the caller's sink on reuse.
struct SinkTracking {
    using Input = diag::Sink;
    using Call = diag::SourceDiagnostic;
    static void apply(diag::Sink& sink, const diag::SourceDiagnostic& warning) { sink.warn(warning); }
};

// The chain a call runs under: its shape (each level's depth and file) decides the
// depth limit and the import cycle check of everything nested.
struct RouteTracking {
    using Input = diag::RecursionTrack;
    struct Call {};
    [[nodiscard]] static platform::memo::Hash128 replay(const diag::RecursionTrack& route, const Call&);
};

// The context a call ran in, operation by operation as it asked.
struct ContextTracking {
    using Input = foundations::ContextInfo;
    using Call = foundations::ContextOp;
    [[nodiscard]] static platform::memo::Hash128 replay(const foundations::ContextInfo& info,
                                                        foundations::ContextOp op);
};

// One question put to the world.
struct WorldCall {
    enum class Kind : std::uint8_t { File, Source, Instant };
    Kind kind = Kind::File;
    std::uint16_t file = 0;  // the raw file id; 0 for the instant
};

// The world of a call; none when the caller has no world.
struct WorldInput {
    const foundations::World* world = nullptr;
};

struct WorldTracking {
    using Input = WorldInput;
    using Call = WorldCall;
    [[nodiscard]] static platform::memo::Hash128 replay(const WorldInput& input, const WorldCall& call);
    [[nodiscard]] static platform::memo::Hash128 call_hash(const WorldCall& call);
};

// A world that answers from another and keeps every question with the hash of its
// answer, for the constraint of the call that asked.
class RecordingWorld final : public foundations::World {
public:
    explicit RecordingWorld(const foundations::World& inner) : m_inner(inner) {}

    [[nodiscard]] std::expected<foundations::Bytes, diag::FileError> file(syntax::FileId id) const override;
    [[nodiscard]] std::optional<syntax::Source> source(syntax::FileId id) const override;
    [[nodiscard]] std::chrono::system_clock::time_point compilation_instant() const override;

    struct Asked {
        WorldCall call;
        platform::memo::Hash128 answer;
    };
    [[nodiscard]] std::vector<Asked> take() const;

private:
    void keep(WorldCall call, platform::memo::Hash128 answer) const;

    const foundations::World& m_inner;
    mutable std::mutex m_mutex;  // layout tasks may read files from several threads
    mutable std::vector<Asked> m_asked;
};

// The hashes of the world's answers, shared by the recorder and the replay.
[[nodiscard]] platform::memo::Hash128 world_file_hash(const std::expected<foundations::Bytes, diag::FileError>& file);
[[nodiscard]] platform::memo::Hash128 world_source_hash(const std::optional<syntax::Source>& source);
[[nodiscard]] platform::memo::Hash128 world_instant_hash(std::chrono::system_clock::time_point instant);

} // namespace tessary::eval
