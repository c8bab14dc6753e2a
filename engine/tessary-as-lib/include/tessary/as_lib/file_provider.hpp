// file_provider.hpp - FileProvider: a source of the files and sources an embedded engine
// can read, and the two providers the program uses.
//
// A file exists for an embedded engine only when one of its providers knows it: there is
// no project folder behind it. The host asks its providers in list order and the first
// that answers wins (engine_host.hpp).
#pragma once

#include "tessary/diag/file_error.hpp"
#include "tessary/foundations/values/bytes.hpp"
#include "tessary/syntax/file_id.hpp"
#include "tessary/syntax/source.hpp"

#include <cstdint>
#include <expected>
#include <unordered_map>

namespace tessary::as_lib {

class FileProvider {
public:
    FileProvider() = default;
    virtual ~FileProvider() = default;
    FileProvider(const FileProvider&) = delete;
    FileProvider& operator=(const FileProvider&) = delete;

    // The bytes of a file, or why the provider has none.
    [[nodiscard]] virtual std::expected<foundations::Bytes, diag::FileError> provide_file(syntax::FileId id) const = 0;
    // The parsed source of a file, or why the provider has none.
    [[nodiscard]] virtual std::expected<syntax::Source, diag::FileError> provide_source(syntax::FileId id) const = 0;
};

// The not-found error for an id: its project path without the leading separator.
[[nodiscard]] diag::FileError not_found_error(syntax::FileId id);

// Holds the main source; knows no file and no other source.
class MainSourceProvider final : public FileProvider {
public:
    explicit MainSourceProvider(syntax::Source source) : m_source(std::move(source)) {}

    [[nodiscard]] std::expected<foundations::Bytes, diag::FileError> provide_file(syntax::FileId id) const override;
    [[nodiscard]] std::expected<syntax::Source, diag::FileError> provide_source(syntax::FileId id) const override;

private:
    syntax::Source m_source;
};

// Parsed sources by file id (the raw 16-bit number), served as they are; knows no file.
using SourceMap = std::unordered_map<std::uint16_t, syntax::Source>;

class SourceMapProvider final : public FileProvider {
public:
    explicit SourceMapProvider(SourceMap sources) : m_sources(std::move(sources)) {}

    [[nodiscard]] std::expected<foundations::Bytes, diag::FileError> provide_file(syntax::FileId id) const override;
    [[nodiscard]] std::expected<syntax::Source, diag::FileError> provide_source(syntax::FileId id) const override;

private:
    SourceMap m_sources;
};

// Files held in memory by file id (the raw 16-bit number); filled when the engine is
// built and never changed afterwards.
using StaticFileMap = std::unordered_map<std::uint16_t, foundations::Bytes>;

// Serves the files of a map; knows no source.
class StaticFileProvider final : public FileProvider {
public:
    explicit StaticFileProvider(StaticFileMap files) : m_files(std::move(files)) {}

    [[nodiscard]] std::expected<foundations::Bytes, diag::FileError> provide_file(syntax::FileId id) const override;
    [[nodiscard]] std::expected<syntax::Source, diag::FileError> provide_source(syntax::FileId id) const override;

private:
    StaticFileMap m_files;
};

} // namespace tessary::as_lib
