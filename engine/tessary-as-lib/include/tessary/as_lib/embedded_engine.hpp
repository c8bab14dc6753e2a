// embedded_engine.hpp - EmbeddedEngine and EngineBuilder: an engine assembled for one
// generated markup text, with its files from memory and its fonts.
//
// The application builds a fresh engine for every export, in a fixed sequence:
//
//   auto builder = new_engine_builder(markup);              // the main source, "main.tsr"
//   StaticFileMap files;                                    // when the export has files
//   collect_static_files(pairs, files);
//   builder = add_static_file_provider(std::move(*builder), std::move(files));
//   builder->fonts = collect_fonts(buffers);                // or font_slots, or font_search
//   EmbeddedEngine engine = build_engine(std::move(*builder));
//
// and compiles it (compile.hpp of engine/tessary). The engine is immutable once built,
// except for its file font slots, each of which loads once; its book entry i and its
// slot i always name the same face.
#pragma once

#include "tessary/as_lib/embed_error.hpp"
#include "tessary/as_lib/file_provider.hpp"
#include "tessary/foundations/calls/standard_library.hpp"
#include "tessary/kit/font_search.hpp"
#include "tessary/kit/lazy_font.hpp"
#include "tessary/text/font.hpp"
#include "tessary/text/font_index.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace tessary::as_lib {

// Where to look for fonts when none are given: folders first, then, with the flag, the
// system's font folders.
struct FontSearchSettings {
    std::vector<std::filesystem::path> folders;
    bool include_system = false;
};

struct EngineBuilder {
    // With a value, every compile ends by evicting cached results older than this many
    // compiles (0: all of them). The program's exports keep what the last few compiles
    // used (platform::memo::default_max_age), so that an export after an edit reuses
    // the unchanged work of the one before.
    std::optional<std::size_t> eviction_age = 0;
    std::vector<std::unique_ptr<FileProvider>> providers;  // asked in this order
    std::optional<std::vector<text::Font>> fonts;           // given fonts, in order
    // Given faces of files with their book entries, each file read when its face is
    // first used; listed after the given fonts.
    std::optional<kit::FontSearch> font_slots;
    std::optional<FontSearchSettings> font_search;
    syntax::FileId main;
};

class EmbeddedEngine {
public:
    EmbeddedEngine(EmbeddedEngine&&) noexcept = default;
    EmbeddedEngine& operator=(EmbeddedEngine&&) noexcept = default;

    [[nodiscard]] std::optional<std::size_t> eviction_age() const noexcept { return m_eviction_age; }
    [[nodiscard]] const foundations::StandardLibrary& library() const noexcept { return *m_library; }
    [[nodiscard]] const text::FontIndex& font_book() const noexcept { return m_book; }
    [[nodiscard]] std::span<const std::unique_ptr<FileProvider>> providers() const noexcept { return m_providers; }
    [[nodiscard]] std::span<const kit::LazyFont> fonts() const noexcept { return m_fonts; }
    [[nodiscard]] syntax::FileId main_file() const noexcept { return m_main; }

private:
    friend EmbeddedEngine build_engine(EngineBuilder builder);
    EmbeddedEngine(std::optional<std::size_t> eviction_age, const foundations::StandardLibrary& library,
                   text::FontIndex book, std::vector<std::unique_ptr<FileProvider>> providers,
                   std::vector<kit::LazyFont> fonts, syntax::FileId main)
        : m_eviction_age(eviction_age), m_library(&library), m_book(std::move(book)),
          m_providers(std::move(providers)), m_fonts(std::move(fonts)), m_main(main)
    {
    }

    std::optional<std::size_t> m_eviction_age;
    const foundations::StandardLibrary* m_library;  // the process-wide library, never null
    text::FontIndex m_book;
    std::vector<std::unique_ptr<FileProvider>> m_providers;
    std::vector<kit::LazyFont> m_fonts;
    syntax::FileId m_main;
};

// The main source of an engine: the text at "main.tsr" below the project root. Fails
// with "out of file ids" when the process has none left.
[[nodiscard]] std::expected<syntax::Source, EmbedError> main_source_new(std::string text);
// The same for the text at `path` from the project root, a file the main source
// includes or imports (served by a SourceMapProvider).
[[nodiscard]] std::expected<syntax::Source, EmbedError> project_source_new(std::string_view path, std::string text);

// The main source (or another file) of an engine that follows one where it was `before`:
// the same file, its tree numbered after `before`'s (syntax::Source::make_after), so that
// the caches find what the parts both texts share were computed to.
[[nodiscard]] syntax::Source main_source_after(const syntax::Source& before, std::string text);

// A builder for the markup: eviction age 0, the main source's provider, no fonts.
[[nodiscard]] std::expected<EngineBuilder, EmbedError> new_engine_builder(std::string_view markup);
// The same for a main source made already (main_source_new, main_source_after).
[[nodiscard]] EngineBuilder new_engine_builder(syntax::Source main);

// One file of the export: its project path and its bytes.
struct StaticFile {
    std::string_view path;
    std::span<const std::uint8_t> bytes;
};

// Puts a copy of each file into the map under the id of its path below the project root
// (a leading separator makes no difference); a later file with the same id replaces an
// earlier one. Fails on a path that climbs above the root ("failed to load file (access
// denied)") or when file ids run out; the files before it are in the map then.
[[nodiscard]] std::expected<void, EmbedError> collect_static_files(std::span<const StaticFile> files,
                                                                   StaticFileMap& map);

// Appends a provider of the map's files.
[[nodiscard]] EngineBuilder add_static_file_provider(EngineBuilder builder, StaticFileMap map);
// Appends any provider.
[[nodiscard]] EngineBuilder add_file_provider(EngineBuilder builder, std::unique_ptr<FileProvider> provider);

// Every face of every buffer that parses, buffers in order and faces in index order. A
// collection's face count is believed only when its offset table fits the buffer
// (FontFace::count_in); a face that does not parse is skipped without a message.
[[nodiscard]] std::vector<text::Font> collect_fonts(std::span<const std::span<const std::uint8_t>> buffers);
// The same over files read whole, whose bytes the faces take over instead of copying them.
[[nodiscard]] std::vector<text::Font> collect_fonts(std::vector<std::vector<std::uint8_t>> files);

// The library every embedded engine uses: no optional feature, no inputs; built once.
[[nodiscard]] const foundations::StandardLibrary& embedded_library();

// The engine: the given fonts in the book and as direct slots, then the given file
// slots, then what a font search finds; the library; the providers; the main file.
[[nodiscard]] EmbeddedEngine build_engine(EngineBuilder builder);

} // namespace tessary::as_lib
