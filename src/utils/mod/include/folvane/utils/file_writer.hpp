// file_writer.hpp - writing a file so that a reader never sees it half-written.
//
// PendingFile is a temporary file created exclusively (O_EXCL, under a random name)
// in the target's own folder. Its bytes come from write(), or from a program that is
// handed path() and writes there itself. commit() syncs it to disk and renames it over
// the target in one step; a PendingFile dropped before that removes itself, so a failed
// export leaves the target as it was and no stray file beside it. An existing target's
// permission bits are carried over; a target that is a symbolic link is written through
// (the file it names is replaced, the link stays). A large file that a commit replaces is
// removed just after the commit returns, off the caller's thread.
//
// ScratchFile is a working file under a unique name, created exclusively in a given
// folder, that exists for as long as the object does (the input handed to a program).
//
// A rename replaces whatever has the target's name, a named pipe or a device node as
// readily as a file, so nothing here replaces what is not a regular file.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace folvane::utils {

// Why `target` cannot be a file that a writer makes or replaces, before anything is
// made for it: the path names a folder ("out/", ".", ".."); its name is only an
// export's extension (".pdf", most likely a name left empty in a dialog); what the path
// leads to, through symbolic links as a write goes, exists and is no regular file (a
// folder, a named pipe, a socket, a device); or the nearest part of it that exists is no
// folder. Each text names the path as given. Nothing when it may be written.
[[nodiscard]] std::optional<std::string> replaced_file_refusal(const std::filesystem::path& target);

class PendingFile {
public:
    // Fails with replaced_file_refusal's text, or the system's error text ("Permission
    // denied (os error 13)").
    [[nodiscard]] static std::expected<PendingFile, std::string> create(const std::filesystem::path& target);

    PendingFile(PendingFile&& other) noexcept;
    PendingFile& operator=(PendingFile&& other) noexcept;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile();

    // The temporary file; it keeps the target's extension.
    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }
    [[nodiscard]] std::expected<void, std::string> write(std::string_view bytes);
    // Syncs the file (whoever wrote it), renames it over the target, syncs the folder.
    [[nodiscard]] std::expected<void, std::string> commit();

private:
    PendingFile(std::filesystem::path target, std::filesystem::path path, int fd);
    void discard();

    std::filesystem::path m_target;
    std::filesystem::path m_path;
    int m_fd = -1;
    bool m_committed = false;
};

// Waits until the files that commits replaced are removed. A large replaced file is
// removed on a thread of its own after its commit returns; the process waits for that at
// exit(), and before it ends in any other way it calls this.
void wait_for_file_removals();

// `bytes` as the whole new content of `target`, through a PendingFile.
[[nodiscard]] std::expected<void, std::string> replace_file(const std::filesystem::path& target,
                                                            std::string_view bytes);

class ScratchFile {
public:
    // "<folder>/<prefix><random><suffix>" holding `bytes`.
    [[nodiscard]] static std::expected<ScratchFile, std::string>
    create(const std::filesystem::path& folder, std::string_view prefix, std::string_view suffix,
           std::string_view bytes);

    ScratchFile(ScratchFile&& other) noexcept;
    ScratchFile& operator=(ScratchFile&& other) noexcept;
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    ~ScratchFile();

    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }

private:
    explicit ScratchFile(std::filesystem::path path)
        : m_path(std::move(path))
    {
    }
    std::filesystem::path m_path;
};

} // namespace folvane::utils
