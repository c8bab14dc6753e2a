#include "folvane/commands/db/contents.hpp"

#include "folvane/commands/db/command_support.hpp"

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

} // namespace

bool is_blank_document(std::string_view content)
{
    const auto text = utils::trim_unicode_space(content);
    return text.empty() || text == "null" || text == "undefined" || text == "<p></p>"
        || utils::is_empty_doc_json(text);
}

std::optional<std::int64_t> parse_save_counter(std::string_view text)
{
    const bool plus = text.starts_with('+');
    if (plus)
        text.remove_prefix(1); // from_chars takes a minus sign only
    const auto digits = !plus && text.starts_with('-') ? text.substr(1) : text;
    if (digits.empty() || digits.front() < '0' || digits.front() > '9')
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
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

// Reads, advances and writes the book's save counter; the new count.
std::int64_t count_save(const platform::sql::Pool& pool, const std::string& book_id)
{
    const auto key = "save_counter_" + book_id;
    std::int64_t count = 0;
    if (auto row = pool.fetch_optional("SELECT value FROM settings WHERE key = ?", {key}); row && *row) {
        if (auto text = (*row)->get<std::string>("value"))
            count = parse_save_counter(*text).value_or(0);
    }
    // Wraps instead of overflowing at the end of the range.
    count = static_cast<std::int64_t>(static_cast<std::uint64_t>(count) + 1);
    (void)pool.execute("INSERT INTO settings (key, value) VALUES (?, ?) "
                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                       {key, std::to_string(count)});
    return count;
}

lib::CommandResult save_content(lib::CommandCall& call)
{
    TRY_ARG(node_id, call.arg<std::string>("nodeId"));
    TRY_ARG(content, call.arg<std::string>("content"));
    TRY_ARG(word_count, call.arg<std::int64_t>("wordCount"));
    TRY_ARG(now, call.arg<std::string>("now"));
    TRY_ARG(today, call.arg<std::string>("today"));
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
    TRY_EXEC(pool.execute("INSERT INTO contents (node_id, content, word_count, updated_at) VALUES (?, ?, ?, ?) "
                          "ON CONFLICT(node_id) DO UPDATE SET content = excluded.content, "
                          "word_count = excluded.word_count, updated_at = excluded.updated_at",
                          {node_id, content, word_count, now}));

    // Wrapping arithmetic: counts near the ends of the range must not overflow.
    const auto delta = static_cast<std::int64_t>(static_cast<std::uint64_t>(word_count)
                                                 - static_cast<std::uint64_t>(old_count));
    if (delta != 0)
        (void)pool.execute("INSERT INTO daily_progress (date, word_count) VALUES (?, MAX(0, ?)) "
                           "ON CONFLICT(date) DO UPDATE SET word_count = MAX(0, word_count + ?)",
                           {today, std::max<std::int64_t>(delta, 0), delta});

    const auto book_id = book_of_node(pool, node_id);
    if (!book_id)
        return null_result();
    if (count_save(pool, *book_id) % saves_per_backup == 0)
        backup::auto_backup_task(call.app(), *pool_ptr, *book_id);
    return null_result();
}

lib::CommandResult clear_section_content(lib::CommandCall& call)
{
    TRY_ARG(node_id, call.arg<std::string>("nodeId"));
    TRY_POOL(pool, call);
    TRY_EXEC(pool.execute("UPDATE contents SET content = '', word_count = 0 WHERE node_id = ?", {node_id}));
    return null_result();
}

constexpr lib::CommandSpec specs[] = {
    {"get_content", lib::RunsOn::Task, get_content},
    {"save_content", lib::RunsOn::Task, save_content},
    {"clear_section_content", lib::RunsOn::Task, clear_section_content},
};

} // namespace

std::span<const lib::CommandSpec> content_commands() { return specs; }

} // namespace folvane::commands::db
