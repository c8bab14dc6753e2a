// memory_world.cpp - files and folders held in maps.
#include "tessary/loading/memory_world.hpp"

#include "tessary/syntax/file_interner.hpp"

namespace tessary::loading {

// Serves file contents from memory. The add methods fill a map of bytes and a set of folder paths,
// and file looks up the path of an id in both. Adding and looking up must both key on ProjectPath
// text, or stored entries would not be found.
void MemoryWorld::add_file(std::string_view path, foundations::Bytes bytes)
{
    // Adding a path again replaces its earlier bytes.
    m_files.insert_or_assign(std::string(syntax::ProjectPath::make(path).text()), std::move(bytes));
}

void MemoryWorld::add_file(std::string_view path, std::string_view text)
{
    add_file(path, foundations::Bytes::from_str(foundations::Str(text)));
}

void MemoryWorld::add_directory(std::string_view path)
{
    // add_file records no parent folders: with only a/b.txt added, asking for a gives not found
    // rather than is-a-directory.
    m_directories.insert(std::string(syntax::ProjectPath::make(path).text()));
}

std::expected<foundations::Bytes, diag::FileError> MemoryWorld::file(syntax::FileId id) const
{
    const syntax::FileEntry& entry = syntax::file_id_entry(id);
    std::string_view path = entry.path.text();
    // Package ids are answered before the maps are read, so a project file with the same path is
    // not returned for them.
    if (entry.package) {
        diag::FileError error;
        error.kind = diag::FileError::Kind::Package;
        error.package.kind = diag::PackageError::Kind::NotFound;
        error.package.reference = entry.package->display();
        return std::unexpected(std::move(error));
    }
    // Files are tried first, so a path held in both collections yields its bytes.
    if (auto it = m_files.find(path); it != m_files.end())
        return it->second;
    if (m_directories.contains(path))
        return std::unexpected(diag::FileError::is_directory());
    return std::unexpected(diag::FileError::not_found(std::string(path)));
}

} // namespace tessary::loading
