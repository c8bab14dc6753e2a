// own_folder.hpp - a folder of the program's own inside its data folder, opened so that
// nothing written there can land elsewhere.
//
// The program writes below its data folder ("assets"/<book id>, "books"/<book id>,
// "backups"/<book id>/<day>). Every component below the data folder is opened, and made
// when missing, without following symbolic links: a link planted under one of those
// names is refused instead of followed out of the data folder. The data folder itself
// may be reached through a link (a writer may keep it on another disk). Files are then
// made relative to the open folder, so renaming a folder on the way afterwards cannot
// redirect them either.
#pragma once

#include <expected>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace folvane::utils {

// Syncs the open folder `fd`, so that the names made or renamed in it last a power cut.
// A file system that cannot sync a folder (EINVAL) does not fail it: nothing more can be
// done there. Otherwise the system's error text.
[[nodiscard]] std::expected<void, std::string> sync_folder(int fd);

class OwnFolder {
public:
    // Opens data_dir/components..., making what is missing (mode 0755; a folder made is
    // synced into its parent, sync_folder). Each component
    // must be one plain name; a component that is a link, or no folder, is refused with
    // a text naming it; other failures give the system's text.
    [[nodiscard]] static std::expected<OwnFolder, std::string> open(const std::filesystem::path& data_dir,
                                                                    std::initializer_list<std::string_view> components);

    ~OwnFolder();
    OwnFolder(OwnFolder&& other) noexcept;
    OwnFolder& operator=(OwnFolder&& other) noexcept;
    OwnFolder(const OwnFolder&) = delete;
    OwnFolder& operator=(const OwnFolder&) = delete;

    [[nodiscard]] int fd() const { return m_fd; }
    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }
    // Whether open() made the last component (so an undo may remove it again).
    [[nodiscard]] bool made() const { return m_made; }

    // The names of the entries that are regular files.
    [[nodiscard]] std::vector<std::string> file_names() const;
    // Removes the file `name` of this folder; failures are ignored.
    void remove_file(std::string_view name) const;
    // Removes this folder when it is empty; failures are ignored.
    void remove_if_empty() const;

private:
    OwnFolder(int fd, std::filesystem::path path, bool made)
        : m_fd(fd)
        , m_path(std::move(path))
        , m_made(made)
    {
    }

    int m_fd = -1;
    std::filesystem::path m_path;
    bool m_made = false;
};

} // namespace folvane::utils
