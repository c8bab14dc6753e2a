// row.hpp - one result row, owned, with typed access by column name or position.
//
// Rows are copied out of SQLite when a statement steps, so a Row outlives its statement
// and its connection. Access is strict: get<T> takes only the storage class that T
// names (TEXT for text, INTEGER for integers and booleans, REAL for double, BLOB for
// Blob); NULL becomes the empty or zero value for plain types and absent for optional
// types. Any other class is a decode error that names the column and both classes.
//
//   type                        NULL       accepted class   conversion check
//   std::string                 ""         TEXT             valid UTF-8
//   std::int64_t                0          INTEGER          -
//   std::int32_t                0          INTEGER          fits 32 bits
//   std::uint64_t               0          INTEGER          none: the same 64 bits
//   bool                        false      INTEGER          nonzero is true
//   double                      0.0        REAL             -
//   Blob                        {}         BLOB             -
//   std::optional<T>            absent     as for T
#pragma once

#include "platform/sql/error.hpp"
#include "platform/sql/value.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::sql {

// One cell as SQLite holds it. A view: its bytes live as long as the Value or the
// statement row it was taken from.
struct CellView {
    StorageClass storage = StorageClass::Null;
    std::int64_t integer = 0;
    double real = 0.0;
    std::string_view bytes; // of a Text or Blob cell

    [[nodiscard]] static CellView of(const Value& value);
};

// How an error names a column: by its quoted name, or by its position.
struct ColumnLabel {
    std::string_view name;
    int index = -1; // >= 0: the column was asked for by position
    [[nodiscard]] std::string text() const;
};

// The value types that Row::get accepts; each one has a decoder in row.cpp. Decoding
// costs no allocation unless it fails (or copies text into a std::string).
template <class T>
struct Decode;

class Row {
public:
    Row(std::shared_ptr<const std::vector<std::string>> columns, std::vector<Value> values);

    [[nodiscard]] int size() const { return static_cast<int>(m_values.size()); }
    [[nodiscard]] const std::vector<std::string>& columns() const { return *m_columns; }
    // The raw value at `index`, or the column-index error.
    [[nodiscard]] Result<const Value*> at(int index) const;
    // The raw value of the first column named `name` (exact, case-sensitive), or the
    // column-not-found error.
    [[nodiscard]] Result<const Value*> find(std::string_view name) const;

    template <class T>
    [[nodiscard]] Result<T> get(std::string_view name) const
    {
        auto value = find(name);
        if (!value)
            return std::unexpected(value.error());
        return Decode<T>::decode(CellView::of(**value), ColumnLabel{name});
    }

    template <class T>
    [[nodiscard]] Result<T> get_at(int index) const
    {
        auto value = at(index);
        if (!value)
            return std::unexpected(value.error());
        return Decode<T>::decode(CellView::of(**value), ColumnLabel{{}, index});
    }

private:
    std::shared_ptr<const std::vector<std::string>> m_columns;
    std::vector<Value> m_values;
};

// --- decoders; `column` is the label that errors show ---
template <>
struct Decode<std::string> {
    [[nodiscard]] static Result<std::string> decode(const CellView& v, const ColumnLabel& column);
};
template <>
struct Decode<std::int64_t> {
    [[nodiscard]] static Result<std::int64_t> decode(const CellView& v, const ColumnLabel& column);
};
template <>
struct Decode<std::int32_t> {
    [[nodiscard]] static Result<std::int32_t> decode(const CellView& v, const ColumnLabel& column);
};
template <>
struct Decode<std::uint64_t> {
    [[nodiscard]] static Result<std::uint64_t> decode(const CellView& v, const ColumnLabel& column);
};
template <>
struct Decode<bool> {
    [[nodiscard]] static Result<bool> decode(const CellView& v, const ColumnLabel& column);
};
template <>
struct Decode<double> {
    [[nodiscard]] static Result<double> decode(const CellView& v, const ColumnLabel& column);
};
template <>
struct Decode<Blob> {
    [[nodiscard]] static Result<Blob> decode(const CellView& v, const ColumnLabel& column);
};
// Text without a copy: valid UTF-8 is checked as for std::string.
template <>
struct Decode<std::string_view> {
    [[nodiscard]] static Result<std::string_view> decode(const CellView& v, const ColumnLabel& column);
};
template <class T>
struct Decode<std::optional<T>> {
    [[nodiscard]] static Result<std::optional<T>> decode(const CellView& v, const ColumnLabel& column)
    {
        if (v.storage == StorageClass::Null)
            return std::optional<T>();
        auto inner = Decode<T>::decode(v, column);
        if (!inner)
            return std::unexpected(inner.error());
        return std::optional<T>(std::move(*inner));
    }
};

} // namespace platform::sql
