// trashed_book.hpp - a book in the trash, as the trash list shows it.
#pragma once

#include "folvane/records/record_fields.hpp"

#include "platform/sql/row.hpp"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace folvane::records {

struct TrashedBook {
    std::string id;
    std::string title;
    std::string author;
    std::optional<std::string> cover_color;
    std::string deleted_at;

    friend bool operator==(const TrashedBook&, const TrashedBook&) = default;
};

template <>
struct RecordFields<TrashedBook> {
    static constexpr std::string_view name = "TrashedBook";
    static constexpr auto fields = std::make_tuple(
        field("id", &TrashedBook::id), field("title", &TrashedBook::title), field("author", &TrashedBook::author),
        field("cover_color", &TrashedBook::cover_color), field("deleted_at", &TrashedBook::deleted_at));
};

[[nodiscard]] nlohmann::ordered_json trashed_book_to_json(const TrashedBook& book);
[[nodiscard]] platform::sql::Result<TrashedBook> trashed_book_from_row(const platform::sql::Row& row);

} // namespace folvane::records
