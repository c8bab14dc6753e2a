#include "folvane/commands/db/contents.hpp"

#include "folvane/commands/db/command_support.hpp"
#include "folvane/commands/db/store_checks.hpp"

#include "folvane/commands/backup/backup_writer.hpp"
#include "folvane/utils/empty_doc.hpp"
#include "folvane/utils/unicode_space.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cstdio>

namespace folvane::commands::db {

namespace {

// A blank save may replace at most this many stored characters.
constexpr std::int64_t blank_save_limit = 10;
constexpr std::int64_t saves_per_backup = 10;
// SQLite's extended result code of a foreign key that refused a row.
constexpr int sqlite_constraint_foreign_key = 787;

} // namespace

bool is_blank_document(std::string_view content)
{
    const auto text = utils::trim_unicode_space(content);
    return text.empty() || text == "null" || text == "undefined" || text == "<p></p>"
        || utils::is_empty_doc_json(text);
}

namespace {

lib::CommandResult get_content(lib::CommandCall& call)
{
    TRY_ARG(node_id, call.arg<std::string>("nodeId"));
    TRY_POOL(pool, call);
    TRY_SQL(row, pool.fetch_optional("SELECT content FROM contents WHERE node_id = ?", {node_id}));
    if (!row)
        return lib::Json("");
    return lib::Json(row->get<std::string>("content").value_or(std::string()));
}

// The stored length when a blank save must not replace it.
std::optional<std::int64_t> guarded_length(const platform::sql::Pool& pool, const std::string& node_id)
{
    auto row = pool.fetch_optional("SELECT LENGTH(content) FROM contents WHERE node_id = ?", {node_id});
    if (!row || !*row)
        return std::nullopt;
    auto length = (*row)->get_at<std::int64_t>(0);
    if (!length || *length <= blank_save_limit)
        return std::nullopt;
    return *length;
}

std::int64_t stored_word_count(const platform::sql::Pool& pool, const std::string& node_id)
{
    auto row = pool.fetch_optional("SELECT word_count FROM contents WHERE node_id = ?", {node_id});
    if (!row || !*row)
        return 0;
    return (*row)->get<std::int64_t>("word_count").value_or(0);
}

std::optional<std::string> book_of_node(const platform::sql::Pool& pool, const std::string& node_id)
{
    auto row = pool.fetch_optional("SELECT book_id FROM nodes WHERE id = ?", {node_id});
    if (!row || !*row)
        return std::nullopt;
    return (*row)->get<std::optional<std::string>>("book_id").value_or(std::nullopt);
}

// Advances the book's save counter in one statement, so that saves running at the same
// time never lose a count; the new count, or nothing when the statement failed. The
// stored text reads as an optional sign and decimal digits that fit 64 bits; any other
// text counts as 0. The end of the range wraps instead of turning into a REAL.
constexpr std::string_view advance_counter
    = "INSERT INTO settings (key, value) VALUES (?, '1') ON CONFLICT(key) DO UPDATE SET value = ("
      "SELECT CAST(CASE"
      " WHEN digits = '' OR digits GLOB '*[^0-9]*'"
      "  OR (n = 9223372036854775807 AND ltrim(digits, '0') != '9223372036854775807')"
      "  OR (n = -9223372036854775808 AND ltrim(digits, '0') != '9223372036854775808') THEN 1"
      " WHEN n = 9223372036854775807 THEN -9223372036854775808"
      " ELSE n + 1 END AS TEXT)"
      " FROM (SELECT CASE WHEN substr(value, 1, 1) IN ('+', '-') THEN substr(value, 2) ELSE value END AS digits,"
      " CAST(value AS INTEGER) AS n)) RETURNING value";

std::optional<std::int64_t> count_save(const platform::sql::Pool& pool, const std::string& book_id)
{
    auto row = pool.fetch_optional(advance_counter, {"save_counter_" + book_id});
    if (!row || !*row)
        return std::nullopt;
    auto text = (*row)->get<std::string>("value");
    if (!text)
        return std::nullopt;
    std::int64_t count = 0;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), count);
    if (ec != std::errc() || end != text->data() + text->size())
        return std::nullopt;
    return count;
}

lib::CommandResult save_content(lib::CommandCall& call)
{
    TRY_ARG(node_id, call.arg<std::string>("nodeId"));
    TRY_ARG(content, call.arg<std::string>("content"));
    TRY_ARG(word_count, call.arg<std::int64_t>("wordCount"));
    TRY_ARG(now, call.arg<std::string>("now"));
    TRY_ARG(today, call.arg<std::string>("today"));
    TRY_CHECK(check_word_count(word_count));
    TRY_CHECK(check_time(now));
    TRY_CHECK(check_day(today));
    auto pool_ptr = call.state().pool();
    if (!pool_ptr)
        return std::unexpected(pool_ptr.error());
    const platform::sql::Pool& pool = **pool_ptr;

    if (is_blank_document(content)) {
        if (auto length = guarded_length(pool, node_id)) {
            fmt::print(stderr, "WARNING: blocked empty save over {} bytes of content for node {}\n", *length,
                       node_id);
            std::fflush(stderr);
            return null_result();
        }
    }

    const auto old_count = stored_word_count(pool, node_id);
    auto stored = pool.execute("INSERT INTO contents (node_id, content, word_count, updated_at) VALUES (?, ?, ?, ?) "
                               "ON CONFLICT(node_id) DO UPDATE SET content = excluded.content, "
                               "word_count = excluded.word_count, updated_at = excluded.updated_at",
                               {node_id, content, word_count, now});
    if (!stored && stored.error().code() == sqlite_constraint_foreign_key)
        return std::unexpected(node_not_found(node_id));
    TRY_EXEC(stored);

    // A stored count from before counts were checked may lie anywhere in the range:
    // the difference is taken in wrapping arithmetic, so it never overflows.
    const auto delta = static_cast<std::int64_t>(static_cast<std::uint64_t>(word_count)
                                                 - static_cast<std::uint64_t>(old_count));
    if (delta != 0)
        (void)pool.execute("INSERT INTO daily_progress (date, word_count) VALUES (?, MAX(0, ?)) "
                           "ON CONFLICT(date) DO UPDATE SET word_count = MAX(0, word_count + ?)",
                           {today, std::max<std::int64_t>(delta, 0), delta});

    const auto book_id = book_of_node(pool, node_id);
    if (!book_id)
        return null_result();
    // A counter that could not be advanced starts no backup.
    if (auto count = count_save(pool, *book_id); count && *count % saves_per_backup == 0)
        backup::auto_backup_task(call.app(), *pool_ptr, *book_id);
    return null_result();
}

lib::CommandResult clear_section_content(lib::CommandCall& call)
{
    TRY_ARG(node_id, call.arg<std::string>("nodeId"));
    TRY_POOL(pool, call);
    // A section without a contents row is emptied already; a node that is not there is
    // no section at all.
    TRY_SQL(exists, row_exists(pool, "nodes", node_id));
    if (!exists)
        return std::unexpected(node_not_found(node_id));
    TRY_EXEC(pool.execute("UPDATE contents SET content = '', word_count = 0 WHERE node_id = ?", {node_id}));
    return null_result();
}

constexpr lib::CommandSpec specs[] = {
    {"get_content", lib::RunsOn::Task, get_content, "read the section"},
    {"save_content", lib::RunsOn::Task, save_content, "save the section"},
    {"clear_section_content", lib::RunsOn::Task, clear_section_content, "empty the section"},
};

} // namespace

std::span<const lib::CommandSpec> content_commands() { return specs; }

} // namespace folvane::commands::db
