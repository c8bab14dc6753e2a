// books.cpp - the book row commands: create, trash, touch, word count and master
// context, each one statement, with the master context a new book starts with.

#include "folvane/commands/db/books.hpp"

#include "content_store.hpp"

#include "folvane/store/command_support.hpp"
#include "folvane/store/store_checks.hpp"

#include "folvane/lib/error_log.hpp"
#include "folvane/utils/time_text.hpp"

namespace folvane::commands::db {

// The title goes in unchanged: "Tides" gives the heading "# Tides — Master Context". create_book
// stores the result in the row, so editing this text affects only books created afterwards.
std::string starting_master_context(std::string_view title)
{
    std::string text = "---\n# ";
    text += title;
    text += " — Master Context\n"
            "\n"
            "## Core Thesis\n"
            "[Write your book's central argument here]\n"
            "\n"
            "## Key Concepts\n"
            "[Define your terminology]\n"
            "\n"
            "## Tone & Style\n"
            "[Describe the writing style]\n"
            "\n"
            "## AI Assistant Rules\n"
            "Challenge arguments. Find logical gaps.\n"
            "Do NOT agree blindly. Do NOT invent references.\n"
            "---";
    return text;
}

namespace {

// Each TRY_ line returns from the function on failure, so the order is arguments, their checks,
// the pool, the id and only then the insert; a refused call writes no book row.
[[nodiscard]] lib::CommandResult create_book(lib::CommandCall& call)
{
    TRY_ARG(id, call.arg<std::string>("id"));
    TRY_ARG(title, call.arg<std::string>("title"));
    TRY_ARG(author, call.arg<std::string>("author"));
    TRY_ARG(now, call.arg<std::string>("now"));
    TRY_ARG(cover_color, call.arg<std::string>("coverColor"));
    TRY_ARG(word_goal, call.optional_arg<std::int64_t>("wordGoal"));
    TRY_ARG(daily_word_goal, call.optional_arg<std::int64_t>("dailyWordGoal"));
    TRY_CHECK(check_book_id(id));
    TRY_CHECK(check_time(now));
    TRY_CHECK(check_word_goal(word_goal));
    TRY_CHECK(check_word_goal(daily_word_goal));
    TRY_POOL(pool, call);
    TRY_SQL(taken, row_exists(pool, "books", id));
    // Trashed books count here, so an id stays taken while its book is in the trash. This refusal
    // is also written to the error log.
    if (taken) {
        const auto refused = "A book with the id " + id + " already exists";
        lib::write_error_log(call.app(), "create_book", refused);
        return std::unexpected(refused);
    }
    auto context = starting_master_context(title);
    // Both times start out equal, and a goal that was not sent is stored as 0.
    TRY_EXEC(pool.execute("INSERT INTO books (id, title, author, created_at, updated_at, word_goal, "
                          "daily_word_goal, cover_color, master_context) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                          {id, title, author, now, now, word_goal.value_or(0), daily_word_goal.value_or(0),
                           cover_color, context}));
    return null_result();
}

// Sets only the trash mark, stamped with this program's clock and not a time from the page. The
// book's nodes, contents and lore are left alone, and get_books stops listing it. Deleting a
// trashed book again succeeds and renews the mark; only an unknown id is refused.
[[nodiscard]] lib::CommandResult delete_book(lib::CommandCall& call)
{
    TRY_ARG(id, call.arg<std::string>("id"));
    TRY_POOL(pool, call);
    TRY_CHECK(check_changed(pool.execute("UPDATE books SET deleted_at = ? WHERE id = ?", {utils::utc_now_text(), id}),
                            "Book", id));
    return null_result();
}

// updated_at is what get_books sorts by, newest first, so this is what moves a book up the list.
[[nodiscard]] lib::CommandResult touch_book(lib::CommandCall& call)
{
    TRY_ARG(id, call.arg<std::string>("id"));
    TRY_ARG(now, call.arg<std::string>("now"));
    TRY_CHECK(check_time(now));
    TRY_POOL(pool, call);
    TRY_CHECK(check_changed(pool.execute("UPDATE books SET updated_at = ? WHERE id = ?", {now, id}), "Book", id));
    return null_result();
}

[[nodiscard]] lib::CommandResult get_book_word_count(lib::CommandCall& call)
{
    TRY_ARG(book_id, call.arg<std::string>("bookId"));
    TRY_POOL(pool, call);
    // The words written for the book: those of its live nodes but the pages the program
    // writes (title page, copyright notice, contents). Only the node's trash mark counts,
    // not the content row's.
    static const std::string total_query =
        std::string("SELECT COALESCE(SUM(c.word_count), 0) AS total FROM contents c JOIN nodes n ON c.node_id = n.id "
                    "WHERE n.book_id = ? AND n.deleted_at IS NULL AND ") +
        written_for_the_book;
    // An aggregate without grouping yields exactly one row, so fetch_one is enough. SUM over no
    // rows is NULL, which COALESCE turns into 0; an empty book and an unknown id therefore both
    // answer 0. Live sections of 1200 and 800 words beside a trashed one of 500 give 2000.
    TRY_SQL(row, pool.fetch_one(total_query, {book_id}));
    TRY_SQL(total, row.get<std::int64_t>("total"));
    return lib::Json(total);
}

// Replaces the whole text, and an empty one is stored as such. updated_at is not changed, so the
// book keeps its place in the list unless touch_book is called as well.
[[nodiscard]] lib::CommandResult update_master_context(lib::CommandCall& call)
{
    TRY_ARG(id, call.arg<std::string>("id"));
    TRY_ARG(context, call.arg<std::string>("context"));
    TRY_POOL(pool, call);
    TRY_CHECK(check_changed(pool.execute("UPDATE books SET master_context = ? WHERE id = ?", {context, id}), "Book",
                            id));
    return null_result();
}

// Each handler above is reachable only through its entry here. The array has static storage, so
// the span that book_commands returns stays valid for the whole run.
constexpr lib::CommandSpec books_specs[] = {
    {"create_book", lib::RunsOn::Task, create_book, "create the book"},
    {"delete_book", lib::RunsOn::Task, delete_book, "move the book to the trash"},
    {"touch_book", lib::RunsOn::Task, touch_book, "mark the book as changed"},
    {"get_book_word_count", lib::RunsOn::Task, get_book_word_count, "count the book's words"},
    {"update_master_context", lib::RunsOn::Task, update_master_context, "save the master context"},
};

} // namespace

std::span<const lib::CommandSpec> book_commands() { return books_specs; }

} // namespace folvane::commands::db
