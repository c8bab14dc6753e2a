// picked_file.hpp - a file that the user picked, opened for reading on the page's behalf.
//
// The page names such files by path (covers, pictures, assets), and whatever it names
// is read into the program or returned to the page. So a picked file is opened only
// when, after ".." and symbolic links are resolved, it
//   - is none of the program's own files: in the data folder only the pictures, covers
//     and backups ("assets", "books" and "backups") may be read, never the database,
//     its write-ahead and shared-memory files, the logs or anything else the program
//     keeps there, nor a hard link to one of its files;
//   - lies in the data folder or the temporary folder, or in the home folder outside
//     any hidden entry (".ssh", ".config": the file chooser does not show them, and
//     they hold the user's keys and settings);
//   - is a regular file (no folder, device, pipe or socket);
//   - is at most `limit` bytes long.
// The checks are made on the open descriptor, so the file cannot be swapped between
// check and read. Copies are written to a hidden temporary name in the target folder
// and renamed over the final name only when complete.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folvane::utils {

// What a picture or cover may weigh; Base64 makes the page's copy a third larger.
inline constexpr std::uintmax_t picked_file_limit = 32u * 1024u * 1024u;

class OwnFolder;

struct ReadableFolders {
    std::vector<std::filesystem::path> whole; // every file below may be read
    std::optional<std::filesystem::path> home; // files below may be read, hidden entries not
    // The data folder: below it only the shared folders may be read, whatever else holds.
    std::optional<std::filesystem::path> data;
};

// The folders of the data folder whose files the page may name.
inline constexpr std::string_view shared_data_folders[] = {"assets", "books", "backups"};

// The data folder's shared folders and the temporary folder whole, the home folder
// ($HOME, else the password database) without its hidden entries. Each is resolved as
// far as it exists.
[[nodiscard]] ReadableFolders readable_folders(const std::filesystem::path& data_dir);

// The database and its companions ("-wal", "-shm", "-journal") directly in the data
// folder, and the folders of the logs and of the web view's stored keys and data.
inline constexpr std::string_view database_file_prefix = "folvane.db";
inline constexpr std::string_view private_data_folders[] = {"logs", "webview"};

// Why `path`, a file the user named to be read or written in place (a book to import,
// the file an export replaces), must be left alone: it is one of those files, reached
// directly, through links or as a hard link of a file directly in the data folder or
// its logs. Nothing when it may be used; a path that does not exist yet is judged by
// the folder it would be made in.
[[nodiscard]] std::optional<std::string> own_file_refusal(const std::filesystem::path& path,
                                                          const std::filesystem::path& data_dir);

// "<path> is one of the program's own files": the one text of every refusal below.
[[nodiscard]] std::string own_file_text(std::string_view shown);

// Why a file that the user named must not be written: after ".." and symbolic links
// are resolved, it lies in the data folder outside its "exports" folder (the database,
// its "-wal", "-shm" and "-journal" files, the backups, logs, covers and assets are all
// there), or below one of `kept_folders` (a backup folder kept elsewhere), or it is a
// hard link of the database or a log. One text for every refusal, the one of
// own_file_refusal; nothing when the file may be written. A path that does not exist
// yet is judged by the folder it would be made in; one that cannot be resolved at all
// is refused with the system's text.
[[nodiscard]] std::optional<std::string>
write_target_refusal(const std::filesystem::path& path, const std::filesystem::path& data_dir,
                     const std::vector<std::filesystem::path>& kept_folders = {});

enum class PickedFault {
    Missing, // nothing can be found at the path; the text is the system's
    Refused, // outside the readable folders, not a regular file, or too large
    Io,      // the system refused to open or read it; the text is the system's
};

struct PickedError {
    PickedFault fault;
    std::string text;
};

class PickedFile {
public:
    [[nodiscard]] static std::expected<PickedFile, PickedError>
    open(const std::filesystem::path& path, const ReadableFolders& folders, std::uintmax_t limit = picked_file_limit);

    ~PickedFile();
    PickedFile(PickedFile&& other) noexcept;
    PickedFile& operator=(PickedFile&& other) noexcept;
    PickedFile(const PickedFile&) = delete;
    PickedFile& operator=(const PickedFile&) = delete;

    [[nodiscard]] std::uintmax_t size() const { return m_size; }

    // Every byte; fails when the file grew past the limit since it was opened.
    [[nodiscard]] std::expected<std::string, std::string> read_all() const;

    // Copies the file into `folder` as `name`, replacing a file of that name; the new
    // file's path, or the system's error text (no partial file stays).
    [[nodiscard]] std::expected<std::filesystem::path, std::string> store_as(const OwnFolder& folder,
                                                                            std::string_view name) const;

private:
    PickedFile(int fd, std::uintmax_t size, std::uintmax_t limit, std::string shown)
        : m_fd(fd)
        , m_size(size)
        , m_limit(limit)
        , m_shown(std::move(shown))
    {
    }

    int m_fd = -1;
    std::uintmax_t m_size = 0;
    std::uintmax_t m_limit = 0;
    std::string m_shown; // the path as the caller gave it, for messages
};

} // namespace folvane::utils
