// book.hpp - a book: one row of `books` with its lock flag.
//
// Every query that yields a Book computes the flag as
//   CASE WHEN lock_hash IS NOT NULL AND lock_hash != '' THEN 1 ELSE 0 END AS is_locked
// so a book read from the database always carries true or false; a Book made in code
// without the flag is written with is_locked null.
#pragma once

#include "folvane/records/record_fields.hpp"

#include "platform/sql/row.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

namespace folvane::records {

struct Book {
    std::string id;
    std::string title;
    std::string author;
    std::string created_at;
    std::string updated_at;
    std::optional<std::int64_t> word_goal;
    std::optional<std::int64_t> daily_word_goal;
    std::optional<std::string> cover_color;
    std::optional<std::string> master_context;
    std::optional<std::string> settings_json;
    std::optional<std::string> cover_front_path;
    std::optional<std::string> cover_back_path;
    std::optional<std::string> blurb;
    std::optional<std::string> author_bio;
    std::optional<std::string> spine_color;
    std::optional<std::string> language;
    std::optional<std::string> book_type;
    std::optional<bool> is_locked;

    friend bool operator==(const Book&, const Book&) = default;
};

template <>
struct RecordFields<Book> {
    static constexpr std::string_view name = "Book";
    static constexpr auto fields = std::make_tuple(
        field("id", &Book::id), field("title", &Book::title), field("author", &Book::author),
        field("created_at", &Book::created_at), field("updated_at", &Book::updated_at),
        field("word_goal", &Book::word_goal), field("daily_word_goal", &Book::daily_word_goal),
        field("cover_color", &Book::cover_color), field("master_context", &Book::master_context),
        field("settings_json", &Book::settings_json), field("cover_front_path", &Book::cover_front_path),
        field("cover_back_path", &Book::cover_back_path), field("blurb", &Book::blurb),
        field("author_bio", &Book::author_bio), field("spine_color", &Book::spine_color),
        field("language", &Book::language), field("book_type", &Book::book_type),
        field("is_locked", &Book::is_locked));
};

// The column list that every book query selects, in field order, ending with is_locked.
inline constexpr std::string_view book_columns
    = "id, title, author, created_at, updated_at, word_goal, daily_word_goal, cover_color, master_context, "
      "settings_json, cover_front_path, cover_back_path, blurb, author_bio, spine_color, language, book_type, "
      "CASE WHEN lock_hash IS NOT NULL AND lock_hash != '' THEN 1 ELSE 0 END AS is_locked";

[[nodiscard]] nlohmann::ordered_json book_to_json(const Book& book);
[[nodiscard]] std::expected<Book, std::string> book_from_json(const nlohmann::ordered_json& json);
[[nodiscard]] platform::sql::Result<Book> book_from_row(const platform::sql::Row& row);

} // namespace folvane::records
