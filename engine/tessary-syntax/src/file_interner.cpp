/*
 * Assigns small numeric ids to pairs of an optional package and a project path, and turns an id
 * back into its pair. Equal pairs get the same id, since intern() looks a pair up before it
 * appends it, and both steps happen under one exclusive lock. The free functions share a single
 * process-wide interner; those that derive a path read the entry of an existing id, change its
 * path and intern the result under the same package. Stored pairs are not removed while the
 * interner lives, so a returned reference outlasts the lock.
 */
#include "tessary/syntax/file_interner.hpp"

#include "tessary/utils/immortal.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <deque>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace tessary::syntax {
namespace {

// The map's key refers to the stored pair, so a pair is held once.
struct EntryRef {
    const FileEntry* entry;
    friend bool operator==(EntryRef a, EntryRef b) noexcept { return *a.entry == *b.entry; }
};

struct EntryRefHash {
    std::size_t operator()(EntryRef ref) const noexcept
    {
        // An absent package leaves the path's hash unchanged. Collisions cost only time, because
        // equality compares the full pairs behind the pointers.
        std::size_t h = std::hash<ProjectPath>{}(ref.entry->path);
        if (ref.entry->package)
            h ^= std::hash<PackageRef>{}(*ref.entry->package) * 0x9E3779B97F4A7C15ULL;
        return h;
    }
};

FileInterner& process_interner()
{
    static utils::Immortal<FileInterner> instance;
    return instance.get();
}

} // namespace

struct FileInterner::Table {
    mutable std::shared_mutex lock;
    // A deque never moves its elements: references to stored pairs stay valid.
    std::deque<FileEntry> entries;
    std::unordered_map<EntryRef, std::uint16_t, EntryRefHash> ids;
};

FileInterner::FileInterner() : m_table(std::make_unique<Table>()) {}

FileInterner::~FileInterner() = default;

std::string PathError::message() const
{
    switch (m_kind) {
    case Kind::AccessDenied: return "failed to load file (access denied)";
    case Kind::OutOfIds: return "out of file ids";
    case Kind::NoFileSystem: break;
    }
    return "cannot access file system from here";
}

std::vector<std::string> PathError::hints() const
{
    if (m_kind != Kind::AccessDenied)
        return {};
    return {"cannot read file outside of project root", "you can adjust the project root with the --root argument"};
}

std::expected<FileId, PathError> FileInterner::intern(std::optional<PackageRef> package, ProjectPath path)
{
    // Tested before the lock is taken, so a path outside the root uses up no id.
    if (path.escapes_root())
        return std::unexpected(PathError(PathError::Kind::AccessDenied));
    FileEntry candidate{std::move(package), std::move(path)};
    Table& table = *m_table;
    std::unique_lock guard(table.lock);
    // The key points at the local candidate for this lookup only; the key inserted below must
    // point at the stored pair, which outlives the call.
    if (auto it = table.ids.find(EntryRef{&candidate}); it != table.ids.end())
        return *FileId::from_raw(it->second);
    // Comes after the lookup, so pairs already known still resolve once the ids have run out.
    if (table.entries.size() >= max_file_ids)
        return std::unexpected(PathError(PathError::Kind::OutOfIds));
    const auto& stored = table.entries.emplace_back(std::move(candidate));
    // The size after the append is the id: the first pair gets 1, and entry() subtracts 1 to find
    // its index.
    auto raw = static_cast<std::uint16_t>(table.entries.size());
    table.ids.emplace(EntryRef{&stored}, raw);
    return *FileId::from_raw(raw);
}

const FileEntry& FileInterner::entry(FileId id) const
{
    const Table& table = *m_table;
    std::shared_lock guard(table.lock);
    // With three pairs stored, id 3 reads index 2 and id 4 throws.
    if (id.raw() > table.entries.size())
        throw utils::InternalFault("file id " + std::to_string(id.raw()) + " was not issued by the interner");
    return table.entries[id.raw() - 1];
}

std::expected<FileId, PathError> file_id_intern(std::optional<PackageRef> package, ProjectPath path)
{
    return process_interner().intern(std::move(package), std::move(path));
}

const FileEntry& file_id_entry(FileId id) { return process_interner().entry(id); }

std::expected<FileId, PathError> file_id_join(FileId id, std::string_view path)
{
    // The reference stays usable although the interning below may append to the same table.
    const auto& entry = file_id_entry(id);
    return file_id_intern(entry.package, entry.path.join(path));
}

std::expected<FileId, PathError> file_id_with_extension(FileId id, std::string_view extension)
{
    const auto& entry = file_id_entry(id);
    return file_id_intern(entry.package, entry.path.with_extension(extension));
}

std::expected<FileId, PathError> span_resolve_path(Span span, std::string_view path)
{
    auto id = span.file_id();
    if (!id)
        return std::unexpected(PathError(PathError::Kind::NoFileSystem));
    return file_id_join(*id, path);
}

std::string file_id_debug(FileId id)
{
    const auto& entry = file_id_entry(id);
    std::string out = entry.package ? entry.package->display() : std::string();
    out += entry.path.text();
    return out;
}

} // namespace tessary::syntax
