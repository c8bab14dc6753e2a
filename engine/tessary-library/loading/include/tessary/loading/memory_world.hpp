// memory_world.hpp - MemoryWorld: a project held in memory, for tests and generated books.
#pragma once

#include "tessary/foundations/calls/world.hpp"

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace tessary::loading {

class MemoryWorld final : public foundations::World {
public:
    // A file at a project path such as "/data/a.json".
    void add_file(std::string_view path, foundations::Bytes bytes);
    void add_file(std::string_view path, std::string_view text);
    void add_directory(std::string_view path);

    [[nodiscard]] std::expected<foundations::Bytes, diag::FileError> file(syntax::FileId id) const override;

private:
    std::map<std::string, foundations::Bytes, std::less<>> m_files;
    std::set<std::string, std::less<>> m_directories;
};

} // namespace tessary::loading
