#include "platform/sql/connection.hpp"

#include <sqlite3.h>

#include <fmt/format.h>

#include <cstring>
#include <system_error>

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
Result<StmtPtr> prepare(sqlite3* db, std::string_view sql, std::size_t* tail = nullptr)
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

Result<void> bind_all(sqlite3* db, sqlite3_stmt* stmt, const Params& params)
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
            rc = sqlite3_bind_text64(stmt, i + 1, v.bytes().data(), v.bytes().size(), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
            break;
        case StorageClass::Blob:
            rc = sqlite3_bind_blob64(stmt, i + 1, v.bytes().data(), v.bytes().size(), SQLITE_TRANSIENT);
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

// Prepares, binds and steps one statement, collecting at most `limit` rows.
Result<std::vector<Row>> run(sqlite3* db, std::string_view sql, const Params& params, std::size_t limit)
{
    auto stmt = prepare(db, sql);
    if (!stmt)
        return std::unexpected(stmt.error());
    std::vector<Row> rows;
    if (!*stmt)
        return rows; // nothing but comments
    if (auto bound = bind_all(db, stmt->get(), params); !bound)
        return std::unexpected(bound.error());
    const auto names = column_names(stmt->get());
    while (rows.size() < limit) {
        const int rc = sqlite3_step(stmt->get());
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            return std::unexpected(last_error(db, rc));
        rows.push_back(read_row(stmt->get(), names));
    }
    return rows;
}

} // namespace

void Connection::Closer::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

struct Connection::OpenTag { };

Connection::Connection(const OpenTag&, sqlite3* db)
    : m_db(db)
{
}

Connection::~Connection() = default;

Result<std::unique_ptr<Connection>> Connection::open(const ConnectOptions& options)
{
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
    sqlite3_busy_timeout(raw, static_cast<int>(options.busy_timeout.count()));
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
    auto rows = run(m_db.get(), sql, params, static_cast<std::size_t>(-1));
    if (!rows)
        return std::unexpected(rows.error());
    return ExecResult{sqlite3_changes64(m_db.get()), sqlite3_last_insert_rowid(m_db.get())};
}

Result<std::vector<Row>> Connection::fetch_all(std::string_view sql, const Params& params)
{
    return run(m_db.get(), sql, params, static_cast<std::size_t>(-1));
}

Result<std::optional<Row>> Connection::fetch_optional(std::string_view sql, const Params& params)
{
    auto rows = run(m_db.get(), sql, params, 1);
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

bool Connection::autocommit() const { return sqlite3_get_autocommit(m_db.get()) != 0; }

} // namespace platform::sql
