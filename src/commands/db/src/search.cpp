// search.cpp - search_book: the sections whose document or title holds the query as a
// literal substring, with "%", "_" and "\" escaped for LIKE.

#include "folvane/commands/db/search.hpp"

#include "folvane/store/command_support.hpp"
#include "folvane/records/json_text.hpp"
#include "folvane/records/search_hit.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace folvane::commands::db {

std::string literal_like_pattern(std::string_view query)
{
    std::string pattern = "%";
    for (char c : query) {
        if (c == '\\' || c == '%' || c == '_')
            pattern += '\\';
        pattern += c;
    }
    pattern += '%';
    return pattern;
}

namespace {

// The front-end asks only from two characters on; shorter queries would match nearly
// everything.
constexpr std::size_t shortest_query = 2;
// SQLite refuses a LIKE pattern over 50,000 bytes; a character is at most 4 bytes, and
// escaping doubles the few it escapes, so 5,000 characters always fit. (A search text
// that long is a pasted page, not a query.)
constexpr std::size_t longest_query = 5'000;

std::size_t characters(std::string_view text)
{
    return static_cast<std::size_t>(
        std::ranges::count_if(text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Only the node's own trash mark filters a hit: a trashed parent still lends its title.
constexpr std::string_view search_query = "SELECT n.id AS node_id, n.title AS section_title, n.type AS node_type, "
                                          "c.content AS content, p.title AS parent_title "
                                          "FROM contents c JOIN nodes n ON c.node_id = n.id "
                                          "LEFT JOIN nodes p ON n.parent_id = p.id "
                                          "WHERE n.book_id = ? AND n.deleted_at IS NULL "
                                          "AND (c.content LIKE ? ESCAPE '\\' OR n.title LIKE ? ESCAPE '\\') "
                                          "ORDER BY n.position";

[[nodiscard]] lib::CommandResult search_book(lib::CommandCall& call)
{
    TRY_ARG(book_id, call.arg<std::string>("bookId"));
    TRY_ARG(query, call.arg<std::string>("query"));
    if (query.size() < shortest_query)
        return lib::Json::array();
    if (query.size() > longest_query && characters(query) > longest_query)
        return std::unexpected("The search text is too long: " + std::to_string(characters(query))
                               + " characters, at most " + std::to_string(longest_query));
    TRY_POOL(pool, call);
    const auto pattern = literal_like_pattern(query);
    // Written straight from the rows, read as search_hit_from_row reads them; in pieces,
    // since every hit carries its whole document.
    TRY_SQL(hits, records::json_array_pieces_of_rows<records::SearchHit>(
                      pool, search_query, {book_id, pattern, pattern}, records::RowReading::Lenient));
    return lib::CommandReply::text(std::move(hits));
}

constexpr lib::CommandSpec search_specs[] = {
    {"search_book", lib::RunsOn::Task, search_book, "search the book"},
};

} // namespace

std::span<const lib::CommandSpec> search_commands() { return search_specs; }

} // namespace folvane::commands::db
