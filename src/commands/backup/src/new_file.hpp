// new_file.hpp - writing a file or making a folder under a name nobody has taken.
//
// A backup never replaces an earlier one: each candidate name is claimed atomically
// (O_EXCL for a file, mkdir for a folder), and a taken name moves on to the next
// candidate. Two backups that run at the same moment therefore get two names.
#pragma once

#include "folvane/utils/own_folder.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace folvane::commands::backup {

// Candidate k (0, 1, 2...) of a name; an empty text ends the list.
using NameCandidate = std::function<std::string(int k)>;

inline constexpr int max_name_attempts = 1000;

// Writes `text` to the first free candidate in `folder` and syncs it; the file's path,
// or the system's error text (a partly written file is removed). The folder is not
// synced.
[[nodiscard]] std::expected<std::filesystem::path, std::string>
write_new_file(const std::filesystem::path& folder, const NameCandidate& name, std::string_view text);
// The same in a folder of the data folder, opened without following links.
[[nodiscard]] std::expected<std::filesystem::path, std::string>
write_new_file(const utils::OwnFolder& folder, const NameCandidate& name, std::string_view text);

// Makes the first free candidate as a folder in `folder` (which must exist).
[[nodiscard]] std::expected<std::filesystem::path, std::string> make_new_folder(const std::filesystem::path& folder,
                                                                                const NameCandidate& name);

// A file under a name nobody has taken, written piece by piece. The name is claimed at
// once (an empty file); the text goes to a hidden temporary file beside it, through a
// buffer, and replaces the claimed name only when finished, so the name never holds a
// part of the text. Unfinished, both files are removed.
class NewFile {
public:
    [[nodiscard]] static std::expected<NewFile, std::string> claim(const utils::OwnFolder& folder,
                                                                   const NameCandidate& name);
    ~NewFile();
    NewFile(NewFile&& other) noexcept;
    NewFile& operator=(NewFile&&) = delete;
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    [[nodiscard]] std::expected<void, std::string> write(std::string_view text);
    // The file's path, once its text has replaced the claimed name, the text synced to
    // the disk before and the folder after; or the system's error text (the file is
    // then unfinished).
    [[nodiscard]] std::expected<std::filesystem::path, std::string> finish();
    [[nodiscard]] std::uint64_t size() const { return m_size; }

private:
    NewFile(int dirfd, std::filesystem::path folder, std::string name, std::string temporary, int fd)
        : m_dirfd(dirfd)
        , m_folder(std::move(folder))
        , m_name(std::move(name))
        , m_temporary(std::move(temporary))
        , m_fd(fd)
    {
    }
    [[nodiscard]] std::expected<void, std::string> flush();

    int m_dirfd = -1; // the folder's, borrowed from its OwnFolder
    std::filesystem::path m_folder;
    std::string m_name;
    std::string m_temporary;
    int m_fd = -1; // of the temporary file
    std::string m_buffer;
    std::uint64_t m_size = 0;
    bool m_finished = false;
};

// "Scene.md", "Scene (2).md", "Scene (3).md"...
[[nodiscard]] NameCandidate numbered(std::string stem, std::string extension);

} // namespace folvane::commands::backup
