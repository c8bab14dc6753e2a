// file_interner.hpp - the process-wide interner that turns (package, path) pairs into FileIds.
//
// Id n names the n-th distinct pair interned, from 1 to 65,535. Pairs are stored once and
// never freed, so the references handed out stay valid without the lock. An interner sits
// behind one read-write lock: interning holds the write lock across look-up and
// insertion, so two threads interning one pair get the same id.
//
// The process has one interner, behind the file_id_ functions; every span names its file
// through it. FileInterner itself is the table, so that its numbering and its limit can
// be seen on a table of one's own.
//
// A path whose ".." components climb above its root is refused here, before any id
// exists for it: every file access goes through an id, so no access can leave the root of
// its project or package.
#pragma once

#include "tessary/syntax/file_id.hpp"
#include "tessary/syntax/package.hpp"
#include "tessary/syntax/project_path.hpp"
#include "tessary/syntax/span.hpp"

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::syntax {

inline constexpr std::uint32_t max_file_ids = 65'535;

struct FileEntry {
    std::optional<PackageRef> package;
    ProjectPath path;
    friend bool operator==(const FileEntry&, const FileEntry&) = default;
};

// Why no id could be given for a path.
class PathError {
public:
    enum class Kind : std::uint8_t {
        AccessDenied,  // the path climbs above the root of its project or package
        OutOfIds,      // all 65,535 ids are in use
        NoFileSystem,  // the span that should anchor the path belongs to no file
    };

    constexpr explicit PathError(Kind kind) noexcept : m_kind(kind) {}
    [[nodiscard]] constexpr Kind kind() const noexcept { return m_kind; }
    // "failed to load file (access denied)", "out of file ids" or
    // "cannot access file system from here".
    [[nodiscard]] std::string message() const;
    // The two hints of an access-denied error; none for the others.
    [[nodiscard]] std::vector<std::string> hints() const;

    friend constexpr bool operator==(PathError, PathError) = default;

private:
    Kind m_kind;
};

class FileInterner {
public:
    FileInterner();
    FileInterner(const FileInterner&) = delete;
    FileInterner& operator=(const FileInterner&) = delete;
    ~FileInterner();

    // The pair's id: the one it already has, else the next free one.
    [[nodiscard]] std::expected<FileId, PathError> intern(std::optional<PackageRef> package, ProjectPath path);
    // The stored pair of an id; an id that this interner did not issue is an internal fault.
    [[nodiscard]] const FileEntry& entry(FileId id) const;

private:
    struct Table;
    std::unique_ptr<Table> m_table;
};

// The process-wide interner.
[[nodiscard]] std::expected<FileId, PathError> file_id_intern(std::optional<PackageRef> package, ProjectPath path);

// The stored pair of an id; an id that the interner did not issue is an internal fault.
[[nodiscard]] const FileEntry& file_id_entry(FileId id);
[[nodiscard]] inline const ProjectPath& file_id_path(FileId id) { return file_id_entry(id).path; }
[[nodiscard]] inline const PackageRef* file_id_package(FileId id)
{
    const auto& entry = file_id_entry(id);
    return entry.package ? &*entry.package : nullptr;
}

// The file that path names when written inside the file id; the package stays.
[[nodiscard]] std::expected<FileId, PathError> file_id_join(FileId id, std::string_view path);
// The same package, with the extension of the path's final name replaced.
[[nodiscard]] std::expected<FileId, PathError> file_id_with_extension(FileId id, std::string_view extension);
// path resolved against the file of span.
[[nodiscard]] std::expected<FileId, PathError> span_resolve_path(Span span, std::string_view path);

// The package's display form directly followed by the path: "@ns/pkg:1.0.0/lib.tsr".
[[nodiscard]] std::string file_id_debug(FileId id);

} // namespace tessary::syntax
