// contents.cpp - the stored document of each section, and the save road: document, word
// count, the day's tally and the book's save counter in one transaction.
//
// A blank document never replaces a stored text of more than 10 characters: the save
// keeps the text and says how long it is. Every tenth save of a book starts its backup.

#include "folvane/commands/db/contents.hpp"

#include "content_store.hpp"
#include "folvane/commands/db/drafts.hpp"

#include "folvane/store/command_support.hpp"
#include "folvane/store/store_checks.hpp"
#include "folvane/store/write_transaction.hpp"

#include "folvane/commands/backup/backup_writer.hpp"
#include "folvane/utils/empty_doc.hpp"
#include "folvane/utils/unicode_space.hpp"

#include <fmt/format.h>

#include <algorithm>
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

[[nodiscard]] lib::CommandResult get_content(lib::CommandCall& call)
{
    TRY_ARG(node_id, call.arg<std::string>("nodeId"));
    TRY_POOL(pool, call);
    TRY_SQL(row, pool.fetch_optional("SELECT content FROM contents WHERE node_id = ?", {node_id}));
    if (!row)
        return lib::Json("");
    return lib::Json(row->get<std::string>("content").value_or(std::string()));
}

using platform::sql::Connection;

// What a save reads before it writes, in one statement that always gives one row: the
// node's type and book and whether its writing counts for the day (NULLs and a count
// when there is no such node), the stored word count, and the stored length when ?2 asks
// for it (a blank document), which a blank save must not replace.
const std::string before_save = std::string("SELECT n.type, n.book_id, ") + written_for_the_book
    + " AS counts, c.word_count, CASE WHEN ?2 THEN LENGTH(c.content) END AS length"
      " FROM (SELECT ?1 AS id) k LEFT JOIN nodes n ON n.id = k.id LEFT JOIN contents c ON c.node_id = k.id";

constexpr std::string_view store_content
    = "INSERT INTO contents (node_id, content, word_count, updated_at) VALUES (?, ?, ?, ?) "
      "ON CONFLICT(node_id) DO UPDATE SET content = excluded.content, word_count = excluded.word_count, "
      "updated_at = excluded.updated_at";

// The day's words never fall below 0; a total beyond any real day (one left from
// before counts were checked, a REAL among them) is held back to an integer first.
constexpr std::string_view add_to_tally
    = "INSERT INTO daily_progress (date, word_count) VALUES (?, MAX(0, ?)) "
      "ON CONFLICT(date) DO UPDATE SET word_count = MAX(0, CAST(MIN(word_count, 1000000000000000) AS INTEGER) + ?)";

// Advances the book's save counter in one statement, so that saves running at the same
// time never lose a count. The stored text reads as an optional sign and decimal digits
// that fit 64 bits; any other text counts as 0. The end of the range wraps instead of
// turning into a REAL.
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

// The new count; nothing when the stored text that came back does not read (it always
// does: the statement writes decimal digits).
[[nodiscard]] platform::sql::Result<std::optional<std::int64_t>> count_save(Connection& db, const std::string& book_id)
{
    auto row = db.fetch_one(advance_counter, {"save_counter_" + book_id});
    if (!row)
        return std::unexpected(row.error());
    auto text = row->get<std::string>("value");
    if (!text)
        return std::unexpected(text.error());
    std::int64_t count = 0;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), count);
    if (ec != std::errc() || end != text->data() + text->size())
        return std::optional<std::int64_t>();
    return std::optional(count);
}

// A save counted for a book: the book, and its saves so far, this one included.
struct Counted {
    std::string book_id;
    std::int64_t saves = 0;
};

// What a save did: stored the text (counted for a book when it has one), or kept the
// stored text of so many characters in place of a blank document.
struct Saved {
    std::optional<Counted> counted;
    std::optional<std::int64_t> kept;
};

// Everything a save writes, in one transaction: the document, the day's tally and the
// book's counter change together or not at all. Reads that fail take their fallback
// (no guard, a count of 0, no book); a write that fails fails the save. Nothing counted
// for a blocked save or a node without a book.
[[nodiscard]] std::expected<Saved, std::string> save(const platform::sql::Pool& pool, const std::string& node_id,
                                       const std::string& content, std::int64_t word_count, const std::string& now,
                                       const std::string& today, std::int64_t pasted_words,
                                       std::optional<std::int64_t> base_words)
{
    auto sql = [](const platform::sql::Error& e) { return std::unexpected(e.text()); };
    auto tx = WriteTransaction::begin(pool);
    if (!tx)
        return sql(tx.error());
    Connection& db = **tx;
    // The editor writes only chapters and sections: an export never reads a part's text.
    // The day's tally counts writing for the book: not a page the program writes for it.
    const bool blank = is_blank_document(content);
    auto read = db.fetch_one(before_save, {node_id, static_cast<std::int64_t>(blank)});
    if (!read)
        return sql(read.error());
    const auto& node = *read;
    const auto type = node.get<std::optional<std::string>>("type").value_or(std::nullopt);
    if (type == "part")
        return std::unexpected("Only chapters and sections hold text: " + node_id + " is a part");
    const bool counts_for_day = !type || node.get<std::int64_t>("counts").value_or(1) != 0;
    if (blank) {
        const auto length = node.get<std::optional<std::int64_t>>("length").value_or(std::nullopt);
        if (length && *length > blank_save_limit) {
            fmt::print(stderr, "WARNING: blocked empty save over {} bytes of content for node {}\n", *length,
                       node_id);
            std::fflush(stderr);
            return Saved{.counted = std::nullopt, .kept = *length};
        }
    }

    // A count from before counts were checked is held within the range they may have now.
    const auto old_count = std::clamp<std::int64_t>(
        node.get<std::optional<std::int64_t>>("word_count").value_or(std::nullopt).value_or(0), 0, max_word_count);
    if (auto stored = db.execute(store_content, {node_id, content, word_count, now}); !stored) {
        if (stored.error().code() == sqlite_constraint_foreign_key)
            return std::unexpected(node_not_found(node_id));
        return sql(stored.error());
    }
    // Words gained count for the day less those that were pasted; words lost count whole.
    // They are counted from the editor's own count of the text it replaces when it sent
    // one: a count stored by another counter (a seeded guide's, an importer's) differs
    // from the editor's, and the difference is nothing the writer typed.
    auto delta = word_count - base_words.value_or(old_count);
    if (delta > 0)
        delta = std::max<std::int64_t>(0, delta - pasted_words);
    if (delta != 0 && counts_for_day) {
        if (auto added = db.execute(add_to_tally, {today, std::max<std::int64_t>(delta, 0), delta}); !added)
            return sql(added.error());
    }
    std::optional<Counted> counted;
    if (auto book_id = node.get<std::optional<std::string>>("book_id").value_or(std::nullopt)) {
        auto saves = count_save(db, *book_id);
        if (!saves)
            return sql(saves.error());
        if (*saves)
            counted = Counted{std::move(*book_id), **saves};
    }
    if (auto done = tx->commit(); !done)
        return sql(done.error());
    return Saved{.counted = std::move(counted), .kept = std::nullopt};
}

} // namespace

std::expected<std::optional<std::int64_t>, std::string> store_text(lib::CommandCall& call, const std::string& node_id,
                                                                   const std::string& content, std::int64_t word_count,
                                                                   const std::string& now, const std::string& today,
                                                                   std::int64_t pasted_words,
                                                                   std::optional<std::int64_t> base_words)
{
    auto pool_ptr = call.state().pool();
    if (!pool_ptr)
        return std::unexpected(pool_ptr.error());
    auto saved = save(**pool_ptr, node_id, content, word_count, now, today, pasted_words, base_words);
    if (!saved)
        return std::unexpected(std::move(saved.error()));
    if (saved->kept)
        return saved->kept;
    settle_draft(call.app().paths().data_dir, node_id, content, now);
    // Every tenth save of a book starts its automatic backup, once the save is stored.
    if (const auto& counted = saved->counted; counted && counted->saves % saves_per_backup == 0)
        backup::auto_backup_task(call.app(), *pool_ptr, counted->book_id);
    return std::nullopt;
}

namespace {

[[nodiscard]] lib::CommandResult save_content(lib::CommandCall& call)
{
    TRY_ARG(node_id, call.arg<std::string>("nodeId"));
    TRY_ARG(content, call.arg<std::string>("content"));
    TRY_ARG(word_count, call.arg<std::int64_t>("wordCount"));
    TRY_ARG(now, call.arg<std::string>("now"));
    TRY_ARG(today, call.arg<std::string>("today"));
    TRY_ARG(pasted, call.optional_arg<std::int64_t>("pastedWords"));
    TRY_ARG(base, call.optional_arg<std::int64_t>("baseWords"));
    TRY_CHECK(check_word_count(word_count));
    TRY_CHECK(check_count(pasted.value_or(0), "pasted word count"));
    TRY_CHECK(check_count(base.value_or(0), "base word count"));
    TRY_CHECK(check_time(now));
    TRY_CHECK(check_day(today));
    TRY_ARG(kept, store_text(call, node_id, content, word_count, now, today, pasted.value_or(0), base));
    // A blank document sent over a stored text is not a save: the caller is told so, and
    // what was kept, so that it never reports the text as saved.
    if (kept)
        return lib::Json{{"kept_characters", *kept}};
    return null_result();
}

[[nodiscard]] lib::CommandResult clear_section_content(lib::CommandCall& call)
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

constexpr lib::CommandSpec contents_specs[] = {
    {"get_content", lib::RunsOn::Task, get_content, "read the section"},
    {"save_content", lib::RunsOn::Task, save_content, "save the section"},
    {"clear_section_content", lib::RunsOn::Task, clear_section_content, "empty the section"},
};

} // namespace

std::span<const lib::CommandSpec> content_commands() { return contents_specs; }

} // namespace folvane::commands::db
