#include "platform/sql/connection.hpp"

#include <sqlite3.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>

namespace platform::sql {

namespace {

Error last_error(sqlite3* db, int rc)
{
    if (db == nullptr)
        return Error::database(rc, sqlite3_errstr(rc));
    return Error::database(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
}

struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Prepares the first statement of `sql`; `tail` receives the offset after it. A text
// holding only comments or white space gives a null statement.
[[nodiscard]] Result<StmtPtr> prepare(sqlite3* db, std::string_view sql, std::size_t* tail = nullptr)
{
    sqlite3_stmt* raw = nullptr;
    const char* end = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, &end);
    StmtPtr stmt(raw);
    if (rc != SQLITE_OK)
        return std::unexpected(last_error(db, rc));
    if (tail != nullptr)
        *tail = static_cast<std::size_t>(end - sql.data());
    return stmt;
}

// Texts and blobs are bound in place, not copied: `params` outlive every run of the
// statement, whose bindings are cleared when it is given back (StatementCache).
[[nodiscard]] Result<void> bind_all(sqlite3* db, sqlite3_stmt* stmt, const Params& params)
{
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (expected != static_cast<int>(params.size()))
        return std::unexpected(Error::database(
            SQLITE_RANGE, fmt::format("statement takes {} parameters, {} given", expected, params.size())));
    for (int i = 0; i < expected; ++i) {
        const Value& v = params[static_cast<std::size_t>(i)];
        int rc = SQLITE_OK;
        switch (v.storage()) {
        case StorageClass::Null:
            rc = sqlite3_bind_null(stmt, i + 1);
            break;
        case StorageClass::Integer:
            rc = sqlite3_bind_int64(stmt, i + 1, v.integer());
            break;
        case StorageClass::Real:
            rc = sqlite3_bind_double(stmt, i + 1, v.real());
            break;
        case StorageClass::Text:
            rc = sqlite3_bind_text64(stmt, i + 1, v.bytes().data(), v.bytes().size(), SQLITE_STATIC, SQLITE_UTF8);
            break;
        case StorageClass::Blob:
            rc = sqlite3_bind_blob64(stmt, i + 1, v.bytes().data(), v.bytes().size(), SQLITE_STATIC);
            break;
        }
        if (rc != SQLITE_OK)
            return std::unexpected(last_error(db, rc));
    }
    return {};
}

Value column_value(sqlite3_stmt* stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return Value(static_cast<std::int64_t>(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return Value(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        return Value(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, i))));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const std::byte*>(sqlite3_column_blob(stmt, i));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, i));
        return Value::blob(data == nullptr ? Blob() : Blob(data, data + size));
    }
    default:
        return Value();
    }
}

std::shared_ptr<const std::vector<std::string>> column_names(sqlite3_stmt* stmt)
{
    std::vector<std::string> names;
    const int n = sqlite3_column_count(stmt);
    names.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const char* name = sqlite3_column_name(stmt, i);
        names.emplace_back(name == nullptr ? "" : name);
    }
    return std::make_shared<const std::vector<std::string>>(std::move(names));
}

Row read_row(sqlite3_stmt* stmt, const std::shared_ptr<const std::vector<std::string>>& names)
{
    std::vector<Value> values;
    values.reserve(names->size());
    for (int i = 0; i < static_cast<int>(names->size()); ++i)
        values.push_back(column_value(stmt, i));
    return Row(names, std::move(values));
}

} // namespace

// Prepared statements by their text, the most recently used last. A kept statement
// stays in its place while it runs, marked as lent; a text run again from inside a
// visitor of its own run gets a statement of its own, which is finalized after it.
// What a connection keeps of its own: its prepared statements, and the state of its
// wait for a lock.
struct StatementCache {
    static constexpr std::size_t capacity = 64;

    std::chrono::milliseconds busy_timeout{0};
    std::chrono::steady_clock::time_point busy_since; // of the current wait for a lock
    bool folds_log = true; // false while the connection does not sync (set_sync_level)
    bool keeps = true;     // false while statements are finalized after their run (keep_statements)

    struct Entry {
        std::string sql;
        StmtPtr stmt;
        bool lent = false;
    };
    using Place = std::list<Entry>::iterator;
    std::list<Entry> entries;
    std::unordered_map<std::string_view, Place> by_text;

    // The kept statement of `sql`, marked as lent, when there is one not lent already.
    std::optional<Place> lend(std::string_view sql)
    {
        const auto found = by_text.find(sql);
        if (found == by_text.end() || found->second->lent)
            return std::nullopt;
        found->second->lent = true;
        return found->second;
    }

    // A lent statement back: reset and last in the order, or finalized while keeping is off.
    void take_back(Place place)
    {
        if (!keeps) {
            forget(place);
            return;
        }
        sqlite3_reset(place->stmt.get());
        sqlite3_clear_bindings(place->stmt.get());
        place->lent = false;
        entries.splice(entries.end(), entries, place);
    }

    // A statement prepared for one run: kept when keeping is on and its text has none
    // kept yet, the least recently used one not lent making room; otherwise finalized.
    void give(std::string_view sql, StmtPtr stmt)
    {
        if (!keeps || by_text.contains(sql))
            return;
        if (entries.size() >= capacity) {
            const auto idle = std::ranges::find(entries, false, &Entry::lent);
            if (idle == entries.end())
                return;
            forget(idle);
        }
        sqlite3_reset(stmt.get());
        sqlite3_clear_bindings(stmt.get());
        entries.push_back({std::string(sql), std::move(stmt)});
        by_text.emplace(entries.back().sql, std::prev(entries.end()));
    }

    void forget(Place place)
    {
        by_text.erase(place->sql);
        entries.erase(place);
    }
};

namespace {

// A statement for the length of one run: a kept one lent, or one of its own; the first
// is given back reset when the run ends, the second is offered to the cache.
class Lease {
public:
    Lease(StatementCache& cache, StatementCache::Place lent)
        : m_cache(cache)
        , m_lent(lent)
        , m_stmt(lent->stmt.get())
    {
    }
    Lease(StatementCache& cache, std::string_view sql, StmtPtr own)
        : m_cache(cache)
        , m_sql(sql)
        , m_own(std::move(own))
        , m_stmt(m_own.get())
    {
    }
    ~Lease()
    {
        if (m_lent)
            m_cache.take_back(*m_lent);
        else if (m_own)
            m_cache.give(m_sql, std::move(m_own));
    }
    Lease(Lease&& other) noexcept
        : m_cache(other.m_cache)
        , m_lent(std::exchange(other.m_lent, std::nullopt))
        , m_sql(other.m_sql)
        , m_own(std::move(other.m_own))
        , m_stmt(other.m_stmt)
    {
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Lease& operator=(Lease&&) = delete;
    [[nodiscard]] sqlite3_stmt* get() const { return m_stmt; }

private:
    StatementCache& m_cache;
    std::optional<StatementCache::Place> m_lent;
    std::string_view m_sql;
    StmtPtr m_own;
    sqlite3_stmt* m_stmt = nullptr;
};

// The statement of `sql`, kept from an earlier run or prepared now, with `params`
// bound; nothing (no error) when the text holds only comments.
[[nodiscard]] Result<std::optional<Lease>> statement(sqlite3* db, StatementCache& cache, std::string_view sql,
                                       const Params& params)
{
    Result<std::optional<Lease>> lease(std::in_place);
    if (const auto lent = cache.lend(sql)) {
        lease->emplace(cache, *lent);
    } else {
        auto prepared = prepare(db, sql);
        if (!prepared)
            return std::unexpected(prepared.error());
        if (!*prepared)
            return lease;
        lease->emplace(cache, sql, std::move(*prepared));
    }
    if (auto bound = bind_all(db, (*lease)->get(), params); !bound)
        return std::unexpected(bound.error());
    return lease;
}

// Binds and steps one statement, collecting at most `limit` rows.
[[nodiscard]] Result<std::vector<Row>> run(sqlite3* db, StatementCache& cache, std::string_view sql, const Params& params,
                             std::size_t limit)
{
    auto lease = statement(db, cache, sql, params);
    if (!lease)
        return std::unexpected(lease.error());
    std::vector<Row> rows;
    if (!*lease)
        return rows; // nothing but comments
    sqlite3_stmt* stmt = (*lease)->get();
    std::shared_ptr<const std::vector<std::string>> names;
    while (rows.size() < limit) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            return std::unexpected(last_error(db, rc));
        if (!names)
            names = column_names(stmt);
        rows.push_back(read_row(stmt, names));
    }
    return rows;
}

} // namespace

namespace {

// Commits made by this process's connections, so that a connection waiting for the
// write lock wakes as soon as another of them lets it go, instead of sleeping in the
// steps of SQLite's own busy timeout (1, 2, 5, 10 ms and more) while a save and an
// automatic backup take turns. A lock held by another process is polled every
// busy_poll.
struct Commits {
    std::mutex mutex;
    std::condition_variable done;
    std::uint64_t count = 0;
};

Commits& commits()
{
    static Commits instance;
    return instance;
}

constexpr auto busy_poll = std::chrono::milliseconds(2);
// What SQLite's own write-ahead-log hook does: a passive checkpoint once the log holds
// this many pages.
constexpr int checkpoint_pages = 1000;

// Called by SQLite after each commit, once the write lock is released.
int after_commit(void* data, sqlite3* db, const char* name, int pages)
{
    if (pages >= checkpoint_pages && static_cast<const StatementCache*>(data)->folds_log)
        sqlite3_wal_checkpoint(db, name);
    auto& c = commits();
    {
        std::lock_guard lock(c.mutex);
        ++c.count;
    }
    c.done.notify_all();
    return SQLITE_OK;
}

void after_rollback(void*)
{
    auto& c = commits();
    {
        std::lock_guard lock(c.mutex);
        ++c.count;
    }
    c.done.notify_all();
}

// Waits for the next commit or the next poll, up to the connection's busy timeout;
// 0 gives the busy error to the statement.
int wait_while_busy(void* data, int attempt)
{
    auto* state = static_cast<StatementCache*>(data);
    const auto now = std::chrono::steady_clock::now();
    if (attempt == 0)
        state->busy_since = now;
    const auto deadline = state->busy_since + state->busy_timeout;
    if (now >= deadline)
        return 0;
    auto& c = commits();
    std::unique_lock lock(c.mutex);
    const auto seen = c.count;
    c.done.wait_until(lock, std::min(deadline, now + busy_poll), [&] { return c.count != seen; });
    return 1;
}

} // namespace

void Connection::Closer::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

struct Connection::OpenTag { };

Connection::Connection(const OpenTag&, sqlite3* db)
    : m_db(db)
    , m_cache(std::make_unique<StatementCache>())
{
}

Connection::~Connection() = default;

namespace {

// Once, before the first connection: SQLite keeps no count of its memory. The count
// takes one lock of the whole process at every allocation of every connection, so a
// backup reading a book stalls the save that runs beside it; nothing here reads the
// count. Nor does a connection's page cache begin with one block for its first twenty
// pages, written through at once: each page's memory is allocated as the page is read,
// so a connection that reads a few pages (start-up's, a setting's) touches the memory
// of those alone. When SQLite was started already (by another part of the process) it
// stays as it was: the calls are refused and change nothing.
void configure_library()
{
    static std::once_flag once;
    std::call_once(once, [] {
        static_cast<void>(sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0));
        static_cast<void>(sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0));
    });
}

} // namespace

Result<std::unique_ptr<Connection>> Connection::open(const ConnectOptions& options)
{
    configure_library();
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (options.create_if_missing)
        flags |= SQLITE_OPEN_CREATE;
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(options.file.c_str(), &raw, flags, nullptr);
    // sqlite3_open_v2 hands out a handle even on failure; it must still be closed.
    auto conn = std::make_unique<Connection>(OpenTag{}, raw);
    if (rc != SQLITE_OK)
        return std::unexpected(last_error(raw, rc));
    sqlite3_extended_result_codes(raw, 1);
    // The busy timeout comes first: setting the journal mode already needs a lock.
    conn->m_cache->busy_timeout = options.busy_timeout;
    if (options.busy_timeout.count() > 0)
        sqlite3_busy_handler(raw, wait_while_busy, conn->m_cache.get());
    sqlite3_wal_hook(raw, after_commit, conn->m_cache.get());
    sqlite3_rollback_hook(raw, after_rollback, nullptr);
    // These pragmas also read the file header, which is the check that the file is a
    // database at all.
    if (options.journal_wal) {
        if (auto r = conn->execute("PRAGMA journal_mode = WAL"); !r)
            return std::unexpected(r.error());
    } else if (auto r = conn->execute("PRAGMA schema_version"); !r) {
        return std::unexpected(r.error());
    }
    if (auto r = conn->execute(options.foreign_keys ? "PRAGMA foreign_keys = ON" : "PRAGMA foreign_keys = OFF");
        !r)
        return std::unexpected(r.error());
    return conn;
}

Result<ExecResult> Connection::execute(std::string_view sql, const Params& params)
{
    auto rows = run(m_db.get(), *m_cache, sql, params, static_cast<std::size_t>(-1));
    if (!rows)
        return std::unexpected(rows.error());
    return ExecResult{sqlite3_changes64(m_db.get()), sqlite3_last_insert_rowid(m_db.get())};
}

Result<std::vector<Row>> Connection::fetch_all(std::string_view sql, const Params& params)
{
    return run(m_db.get(), *m_cache, sql, params, static_cast<std::size_t>(-1));
}

Result<void> Connection::each_row(std::string_view sql, const Params& params, const RowVisitor& visit)
{
    auto lease = statement(m_db.get(), *m_cache, sql, params);
    if (!lease)
        return std::unexpected(lease.error());
    if (!*lease)
        return {};
    sqlite3_stmt* stmt = (*lease)->get();
    const RowView row(stmt);
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            return {};
        if (rc != SQLITE_ROW)
            return std::unexpected(last_error(m_db.get(), rc));
        if (!visit(row))
            return {};
    }
}

int RowView::size() const { return sqlite3_column_count(m_stmt); }

std::string_view RowView::name(int index) const
{
    const char* name = sqlite3_column_name(m_stmt, index);
    return name == nullptr ? std::string_view() : std::string_view(name);
}

CellView RowView::cell(int index) const
{
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_INTEGER:
        return {StorageClass::Integer, sqlite3_column_int64(m_stmt, index), 0.0, {}};
    case SQLITE_FLOAT:
        return {StorageClass::Real, 0, sqlite3_column_double(m_stmt, index), {}};
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index));
        return {StorageClass::Text, 0, 0.0,
                std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, index)))};
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, index));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, index));
        return {StorageClass::Blob, 0, 0.0, data == nullptr ? std::string_view() : std::string_view(data, size)};
    }
    default:
        return {};
    }
}

Result<int> RowView::index_of(std::string_view name) const
{
    for (int i = 0; i < size(); ++i)
        if (this->name(i) == name)
            return i;
    return std::unexpected(Error::column_not_found(name));
}

Result<std::optional<Row>> Connection::fetch_optional(std::string_view sql, const Params& params)
{
    auto rows = run(m_db.get(), *m_cache, sql, params, 1);
    if (!rows)
        return std::unexpected(rows.error());
    if (rows->empty())
        return std::optional<Row>();
    return std::optional<Row>(std::move(rows->front()));
}

Result<Row> Connection::fetch_one(std::string_view sql, const Params& params)
{
    auto row = fetch_optional(sql, params);
    if (!row)
        return std::unexpected(row.error());
    if (!*row)
        return std::unexpected(Error::row_not_found());
    return std::move(**row);
}

Result<void> Connection::execute_script(std::string_view sql)
{
    while (!sql.empty()) {
        std::size_t tail = 0;
        auto stmt = prepare(m_db.get(), sql, &tail);
        if (!stmt)
            return std::unexpected(stmt.error());
        sql.remove_prefix(tail);
        if (!*stmt) {
            // Only comments or white space were left, or an empty statement (";").
            if (tail == 0)
                break;
            continue;
        }
        int rc = SQLITE_ROW;
        while (rc == SQLITE_ROW)
            rc = sqlite3_step(stmt->get());
        if (rc != SQLITE_DONE)
            return std::unexpected(last_error(m_db.get(), rc));
    }
    return {};
}

Result<bool> Connection::has_column(std::string_view table, std::optional<std::string_view> column)
{
    const std::string table_name(table);
    const std::optional<std::string> column_name(column);
    const int rc = sqlite3_table_column_metadata(m_db.get(), nullptr, table_name.c_str(),
                                                 column_name ? column_name->c_str() : nullptr, nullptr, nullptr,
                                                 nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        return true;
    if (rc == SQLITE_ERROR) // no such table or column
        return false;
    return std::unexpected(last_error(m_db.get(), rc));
}

bool Connection::autocommit() const { return sqlite3_get_autocommit(m_db.get()) != 0; }

bool Connection::syncs() const { return m_cache->folds_log; }

void Connection::keep_statements(bool keep) { m_cache->keeps = keep; }

Result<std::int64_t> Connection::sync_level()
{
    auto row = fetch_one("PRAGMA synchronous");
    if (!row)
        return std::unexpected(row.error());
    return row->get<std::int64_t>("synchronous");
}

Result<void> Connection::set_sync_level(std::int64_t level)
{
    // The folds stop before the level drops and start again only once it has risen.
    const bool folds = level != 0;
    if (!folds) {
        m_cache->folds_log = false;
        sqlite3_db_config(m_db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    if (auto set = execute(fmt::format("PRAGMA synchronous = {}", level)); !set)
        return std::unexpected(set.error());
    if (folds) {
        sqlite3_db_config(m_db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        m_cache->folds_log = true;
    }
    return {};
}

} // namespace platform::sql
