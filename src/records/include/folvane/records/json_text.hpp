// json_text.hpp - records written straight to JSON text, and rows written as records.
//
// The text is exactly what dump_compact(to_json(record)) gives: one object, the fields
// in table order, absent optionals as null, no white space, non-ASCII characters as
// they are. The writers walk the same field table as to_json, without a tree between:
// a list of thousands of records costs one growing string.
//
// Rows: RowJsonWriter writes one record per row of a statement, each field read from
// the column of its key (looked up once per statement) by the row codec's decoders, so
// a row writes as it would read: strictly, the first column that does not read failing
// the row with the access layer's text, or leniently, as read_or reads.
//
// This header pulls in the SQL layer's row view; include it from .cpp files only.
#pragma once

#include "folvane/records/record_fields.hpp"

#include "platform/sql/connection.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace folvane::records {

namespace text_detail {

template <class T>
struct IsVector : std::false_type { };
template <class T>
struct IsVector<std::vector<T>> : std::true_type { };

template <class T>
struct IsOptional : std::false_type {
    using Inner = T;
};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {
    using Inner = T;
};

// Appends `text` (valid UTF-8) as a JSON string, escaped as the JSON library escapes.
void append_string(std::string& out, std::string_view text);
void append_double(std::string& out, double value);
void append_json_value(std::string& out, const nlohmann::ordered_json& value);

template <class T>
void append_integer(std::string& out, T value)
{
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

template <class T>
void append_value(std::string& out, const T& value);

} // namespace text_detail

template <Record R>
void append_json(std::string& out, const R& record);

namespace text_detail {

template <class T>
void append_value(std::string& out, const T& value)
{
    if constexpr (Record<T>) {
        append_json(out, value);
    } else if constexpr (IsVector<T>::value) {
        out += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i != 0)
                out += ',';
            append_value(out, value[i]);
        }
        out += ']';
    } else if constexpr (std::is_same_v<T, nlohmann::ordered_json>) {
        append_json_value(out, value);
    } else if constexpr (IsOptional<T>::value) {
        if (value)
            append_value(out, *value);
        else
            out += "null";
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
        append_string(out, value);
    } else if constexpr (std::is_same_v<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_floating_point_v<T>) {
        append_double(out, value);
    } else if constexpr (std::is_integral_v<T>) {
        append_integer(out, value);
    } else {
        static_assert(sizeof(T) == 0, "no JSON text for this field type");
    }
}

// What a row cell is read as, for a field of type T: text in place rather than copied.
template <class T>
struct CellType {
    using Type = T;
};
template <>
struct CellType<std::string> {
    using Type = std::string_view;
};
template <class T>
struct CellType<std::optional<T>> {
    using Type = std::optional<typename CellType<T>::Type>;
};

} // namespace text_detail

template <Record R>
void append_json(std::string& out, const R& record)
{
    out += '{';
    bool first = true;
    for_each_field<R>([&](const auto& f) {
        if (!first)
            out += ',';
        first = false;
        text_detail::append_string(out, f.key);
        out += ':';
        text_detail::append_value(out, record.*(f.member));
        return true;
    });
    out += '}';
}

template <Record R>
[[nodiscard]] std::string write_json_text(const R& record)
{
    std::string out;
    append_json(out, record);
    return out;
}

enum class RowReading {
    Strict,  // as read_row: a column that is missing or does not read fails the row
    Lenient, // as read_or: such a column gives the empty, zero or absent value; an
             // optional field is read as its inner type (NULL gives the empty text)
};

template <Record R>
class RowJsonWriter {
public:
    explicit RowJsonWriter(RowReading reading = RowReading::Strict)
        : m_reading(reading)
    {
    }

    // Appends the row as one record; nothing is appended when it fails.
    [[nodiscard]] platform::sql::Result<void> append(std::string& out, const platform::sql::RowView& row)
    {
        if (!m_located) {
            std::size_t i = 0;
            for_each_field<R>([&](const auto& f) {
                auto at = row.index_of(f.key);
                m_columns[i++] = at ? *at : -1;
                return true;
            });
            m_located = true;
        }
        const auto start = out.size();
        out += '{';
        std::optional<platform::sql::Error> error;
        std::size_t i = 0;
        for_each_field<R>([&](const auto& f) {
            using T = typename std::remove_cvref_t<decltype(f)>::Type;
            if (i != 0)
                out += ',';
            text_detail::append_string(out, f.key);
            out += ':';
            const int column = m_columns[i++];
            if (m_reading == RowReading::Strict)
                return write_strict<T>(out, row, column, f.key, error);
            write_lenient<T>(out, row, column);
            return true;
        });
        if (error) {
            out.resize(start);
            return std::unexpected(std::move(*error));
        }
        out += '}';
        return {};
    }

private:
    template <class T>
    static bool write_strict(std::string& out, const platform::sql::RowView& row, int column, std::string_view key,
                             std::optional<platform::sql::Error>& error)
    {
        if (column < 0) {
            error = platform::sql::Error::column_not_found(key);
            return false;
        }
        auto value = row.get_named<typename text_detail::CellType<T>::Type>(column);
        if (!value) {
            error = std::move(value.error());
            return false;
        }
        text_detail::append_value(out, *value);
        return true;
    }

    template <class T>
    static void write_lenient(std::string& out, const platform::sql::RowView& row, int column)
    {
        using Cell = typename text_detail::CellType<typename text_detail::IsOptional<T>::Inner>::Type;
        auto value = column < 0 ? platform::sql::Result<Cell>(std::unexpect, platform::sql::Error::row_not_found())
                                : row.get_named<Cell>(column);
        if (value)
            text_detail::append_value(out, *value);
        else if constexpr (text_detail::IsOptional<T>::value)
            out += "null";
        else
            text_detail::append_value(out, Cell{});
    }

    RowReading m_reading;
    bool m_located = false;
    std::array<int, field_count<R>> m_columns{};
};

// JSON text in pieces whose concatenation is the text. Each piece but the last ends
// right after a record of the list, never inside a string or a character, so the pieces
// can be written out, or escaped for a page, one at a time: a long answer is never held
// whole in a second buffer, nor in the spare room of a doubling one.
using JsonTextPieces = std::vector<std::string>;

// A piece is closed once it holds this much; a record longer than that (a long document)
// still goes whole into one piece.
inline constexpr std::size_t json_piece_bytes = 1u << 20;

// The rows of one statement as a JSON array of records, written as they are stepped, in
// pieces of about `piece_bytes`. `db` is a Connection or a Pool.
template <Record R, class Db>
[[nodiscard]] platform::sql::Result<JsonTextPieces>
json_array_pieces_of_rows(Db& db, std::string_view sql, const platform::sql::Params& params,
                          RowReading reading = RowReading::Strict, std::size_t piece_bytes = json_piece_bytes)
{
    JsonTextPieces pieces(1, std::string("["));
    bool first = true;
    RowJsonWriter<R> writer(reading);
    std::optional<platform::sql::Error> failed;
    auto stepped = db.each_row(sql, params, [&](const platform::sql::RowView& row) {
        auto* out = &pieces.back();
        if (!first && out->size() >= piece_bytes) {
            // Reserved whole, so that a piece is one allocation rather than a run of
            // doublings whose freed halves would stay behind.
            pieces.emplace_back().reserve(piece_bytes + piece_bytes / 8);
            out = &pieces.back();
        }
        if (!first)
            *out += ',';
        first = false;
        if (auto written = writer.append(*out, row); !written) {
            failed = std::move(written.error());
            return false;
        }
        return true;
    });
    if (!stepped)
        return std::unexpected(std::move(stepped.error()));
    if (failed)
        return std::unexpected(std::move(*failed));
    pieces.back() += ']';
    return pieces;
}

// The same array as one text.
template <Record R, class Db>
[[nodiscard]] platform::sql::Result<std::string> json_array_of_rows(Db& db, std::string_view sql,
                                                                    const platform::sql::Params& params,
                                                                    RowReading reading = RowReading::Strict)
{
    auto pieces = json_array_pieces_of_rows<R>(db, sql, params, reading, static_cast<std::size_t>(-1));
    if (!pieces)
        return std::unexpected(std::move(pieces.error()));
    return std::move(pieces->front());
}

} // namespace folvane::records
