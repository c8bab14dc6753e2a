// row_codec.hpp - reading records from result rows through their field tables.
//
// Strict reading (read_row): the columns named by the field keys are read one after
// another in table order with the SQL layer's typed access (Row::get); the first column
// that is missing, of the wrong storage class or undecodable fails the whole row with
// the layer's error, and no partial record is made. Further columns are ignored.
//
// Lenient reading (read_or): one column, with a fallback that replaces any of those
// failures. A NULL still takes its ordinary reading (empty text, 0 or absent).
#pragma once

#include "folvane/records/record_fields.hpp"

#include "platform/sql/row.hpp"

#include <string>
#include <type_traits>
#include <vector>

namespace folvane::records {

template <Record R>
[[nodiscard]] platform::sql::Result<R> read_row(const platform::sql::Row& row)
{
    R record{};
    std::optional<platform::sql::Error> error;
    for_each_field<R>([&](const auto& f) {
        using T = typename std::remove_cvref_t<decltype(f)>::Type;
        auto value = row.get<T>(f.key);
        if (!value) {
            error = std::move(value.error());
            return false;
        }
        record.*(f.member) = std::move(*value);
        return true;
    });
    if (error)
        return std::unexpected(std::move(*error));
    return record;
}

// Every row through `reader`, in order; the first failure fails the whole list.
template <class Reader>
[[nodiscard]] auto read_rows(const std::vector<platform::sql::Row>& rows, Reader reader)
    -> platform::sql::Result<std::vector<typename std::invoke_result_t<Reader, const platform::sql::Row&>::value_type>>
{
    using T = typename std::invoke_result_t<Reader, const platform::sql::Row&>::value_type;
    std::vector<T> out;
    out.reserve(rows.size());
    for (const auto& row : rows) {
        auto record = reader(row);
        if (!record)
            return std::unexpected(std::move(record.error()));
        out.push_back(std::move(*record));
    }
    return out;
}

template <class T>
[[nodiscard]] T read_or(const platform::sql::Row& row, std::string_view column, T fallback)
{
    auto value = row.get<T>(column);
    return value ? std::move(*value) : std::move(fallback);
}

} // namespace folvane::records
