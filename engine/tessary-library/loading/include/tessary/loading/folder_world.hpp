// folder_world.hpp - FolderWorld: the files of a project folder on disk.
//
// Reads are confined to the project root: ".." and symbolic links are resolved first,
// and whatever then lies outside the root is refused as access denied. Files larger
// than the size cap are refused too, so a document cannot make the engine swallow an
// arbitrary device or a huge file.
#pragma once

#include "tessary/foundations/calls/world.hpp"

#include <cstdint>
#include <filesystem>

namespace tessary::loading {

class FolderWorld final : public foundations::World {
public:
    static constexpr std::uint64_t default_size_cap = std::uint64_t{256} << 20;  // 256 MiB

    explicit FolderWorld(std::filesystem::path root, std::uint64_t size_cap = default_size_cap);

    [[nodiscard]] std::expected<foundations::Bytes, diag::FileError> file(syntax::FileId id) const override;

private:
    std::filesystem::path m_root;  // canonical
    std::uint64_t m_size_cap;
};

} // namespace tessary::loading
