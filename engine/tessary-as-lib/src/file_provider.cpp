// file_provider.cpp - the main-source and static-file providers.
#include "tessary/as_lib/file_provider.hpp"

#include "tessary/syntax/file_interner.hpp"

namespace tessary::as_lib {

// Answers requests for sources and files by id from what each provider holds. A provider serves
// the one kind of request it stores and returns not-found for the other kind, and an id it lacks
// gives the same error. The failure is an ordinary return value, so the host can go on to its next
// provider.
diag::FileError not_found_error(syntax::FileId id)
{
    return diag::FileError::not_found(std::string(syntax::file_id_path(id).rootless()));
}

std::expected<foundations::Bytes, diag::FileError> MainSourceProvider::provide_file(syntax::FileId id) const
{
    return std::unexpected(not_found_error(id));
}

std::expected<syntax::Source, diag::FileError> MainSourceProvider::provide_source(syntax::FileId id) const
{
    if (id != m_source.id())
        return std::unexpected(not_found_error(id));
    return m_source;
}

std::expected<foundations::Bytes, diag::FileError> SourceMapProvider::provide_file(syntax::FileId id) const
{
    return std::unexpected(not_found_error(id));
}

std::expected<syntax::Source, diag::FileError> SourceMapProvider::provide_source(syntax::FileId id) const
{
    auto it = m_sources.find(id.raw());
    if (it == m_sources.end())
        return std::unexpected(not_found_error(id));
    return it->second;
}

std::expected<foundations::Bytes, diag::FileError> StaticFileProvider::provide_file(syntax::FileId id) const
{
    // find leaves the map unchanged on a miss, so this const lookup never adds an entry.
    auto it = m_files.find(id.raw());
    if (it == m_files.end())
        return std::unexpected(not_found_error(id));
    return it->second;
}

std::expected<syntax::Source, diag::FileError> StaticFileProvider::provide_source(syntax::FileId id) const
{
    return std::unexpected(not_found_error(id));
}

} // namespace tessary::as_lib
