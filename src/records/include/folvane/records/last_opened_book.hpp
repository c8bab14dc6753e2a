// last_opened_book.hpp - the book, section and cursor to resume at the next start.
//
// The cursor offset is an unsigned 64-bit number throughout: it is stored as the signed
// 64-bit integer with the same bits and read back as those bits, so an offset above the
// signed range comes back unchanged instead of turning negative.
#pragma once

#include "folvane/records/record_fields.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <expected>
#include <string>

namespace folvane::records {

struct LastOpenedBook {
    std::string book_id;
    std::string book_title;
    std::string node_id;
    std::string node_title;
    std::uint64_t cursor_offset = 0;

    friend bool operator==(const LastOpenedBook&, const LastOpenedBook&) = default;
};

template <>
struct RecordFields<LastOpenedBook> {
    static constexpr std::string_view name = "LastOpenedBook";
    static constexpr auto fields = std::make_tuple(
        field("book_id", &LastOpenedBook::book_id), field("book_title", &LastOpenedBook::book_title),
        field("node_id", &LastOpenedBook::node_id), field("node_title", &LastOpenedBook::node_title),
        field("cursor_offset", &LastOpenedBook::cursor_offset));
};

[[nodiscard]] nlohmann::ordered_json last_opened_book_to_json(const LastOpenedBook& book);
[[nodiscard]] std::expected<LastOpenedBook, std::string>
last_opened_book_from_json(const nlohmann::ordered_json& json);

} // namespace folvane::records
