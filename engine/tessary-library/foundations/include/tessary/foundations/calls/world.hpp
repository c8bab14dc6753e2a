// world.hpp - World: what the engine asks of the world around it.
//
// The embedding gives one world to a compilation: the files of its project (a folder on
// disk, memory in tests), the UTC instant at which the compilation started, so that
// every "today" of one compilation is the same day, and the book of its fonts. Every
// file access of a compilation goes through the world of its engine context, by
// world_file and world_source, which record each answer for a memoised caller.
//
// Sources are parsed once per content: the world keeps the last source of each file id
// and hands it out again while the file's bytes are unchanged, so that the many reads
// of one compilation (and of the next, for files the writer did not touch) share one
// tree and its cached hashes.
#pragma once

#include "tessary/diag/file_error.hpp"
#include "tessary/foundations/values/bytes.hpp"
#include "tessary/syntax/file_id.hpp"
#include "tessary/syntax/source.hpp"

#include "platform/memo/hash128.hpp"
#include "platform/memo/tracked.hpp"

#include <chrono>
#include <cstdint>
#include <expected>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace tessary::text {
class FontIndex;
}

namespace tessary::foundations {

struct EngineContext;

class World {
public:
    World() : m_started(std::chrono::system_clock::now()) {}
    virtual ~World() = default;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The bytes of the file the id names, or why they cannot be had.
    [[nodiscard]] virtual std::expected<Bytes, diag::FileError> file(syntax::FileId id) const = 0;

    // The parsed source of a file, or why there is none ("file is not valid utf-8" for
    // bytes that are not UTF-8). By default made from the file's bytes, parsed again only
    // when they changed.
    [[nodiscard]] virtual std::expected<syntax::Source, diag::FileError> source(syntax::FileId id) const;

    // The UTC instant at which the compilation started: by default when the world was made.
    [[nodiscard]] virtual std::chrono::system_clock::time_point compilation_instant() const { return m_started; }

    // The book of the fonts a compilation may use, against which text set rules check
    // the families they name; none for a world without fonts (the default), where
    // nothing is checked.
    [[nodiscard]] virtual const text::FontIndex* font_book_or_none() const noexcept { return nullptr; }

    // The path of the file the face of the book's entry `index` is read from (valid while
    // the world lives), for readers that take font files rather than fonts; none for a
    // face given as data, past the last entry, and for a world without font files (the
    // default).
    [[nodiscard]] virtual std::optional<std::string_view> font_file_or_none(std::uint32_t /*index*/) const noexcept
    {
        return std::nullopt;
    }

private:
    struct KeptSource {
        platform::memo::Hash128 bytes_hash;  // of the bytes the source was parsed from
        syntax::Source source;
    };

    std::chrono::system_clock::time_point m_started;
    mutable std::mutex m_sources_lock;                               // sources are asked from any thread
    mutable std::unordered_map<std::uint16_t, KeptSource> m_sources;  // by raw file id
};

// The hash of a source's text, computed once per source and kept in it: the content of
// a source as memoised callers compare it.
[[nodiscard]] platform::memo::Hash128 source_text_hash(const syntax::Source& source);

// --- tracked access ---

// One question asked of the world.
struct WorldCall {
    enum class Kind : std::uint8_t { File, Source };
    Kind kind = Kind::File;
    syntax::FileId id;
};

struct WorldTracking {
    using Input = World;
    using Call = WorldCall;
    [[nodiscard]] static platform::memo::Hash128 replay(const World& world, const WorldCall& call);
    [[nodiscard]] static platform::memo::Hash128 call_hash(const WorldCall& call);
};

// The file or source through the engine's world, recorded for a memoised caller. Without
// a world: a file error of kind Other, "cannot access file system from here"; callers
// that report that text plainly check for a world first.
[[nodiscard]] std::expected<Bytes, diag::FileError> world_file(const EngineContext& engine, syntax::FileId id);
[[nodiscard]] std::expected<syntax::Source, diag::FileError> world_source(const EngineContext& engine,
                                                                          syntax::FileId id);

} // namespace tessary::foundations
