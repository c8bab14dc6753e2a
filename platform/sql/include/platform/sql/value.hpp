// value.hpp - one SQL value: a bound parameter or a cell of a result row.
//
// A Value carries SQLite's storage class as it is, so that readers can refuse a value
// of the wrong class instead of letting SQLite convert it silently.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::sql {

enum class StorageClass { Null, Integer, Real, Text, Blob };

[[nodiscard]] std::string_view storage_class_name(StorageClass storage);

using Blob = std::vector<std::byte>;

class Value {
public:
    // --- constructors; the implicit ones let parameter lists read like SQL ---
    Value() = default;
    Value(std::nullptr_t) { }
    Value(std::int64_t v) // implicit
        : m_class(StorageClass::Integer)
        , m_integer(v)
    {
    }
    Value(int v) // implicit
        : Value(static_cast<std::int64_t>(v))
    {
    }
    // An unsigned 64-bit number is stored as the signed 64-bit integer with the same
    // bits, so values above the signed range survive a round trip (see Row::get).
    Value(std::uint64_t v) // implicit
        : Value(static_cast<std::int64_t>(v))
    {
    }
    Value(bool v) // implicit; SQLite has no boolean class
        : Value(static_cast<std::int64_t>(v ? 1 : 0))
    {
    }
    Value(double v) // implicit
        : m_class(StorageClass::Real)
        , m_real(v)
    {
    }
    Value(std::string v) // implicit
        : m_class(StorageClass::Text)
        , m_bytes(std::move(v))
    {
    }
    Value(std::string_view v) // implicit
        : Value(std::string(v))
    {
    }
    Value(const char* v) // implicit
        : Value(std::string(v))
    {
    }
    template <class T>
    Value(const std::optional<T>& v) // implicit; absent binds NULL
    {
        if (v)
            *this = Value(*v);
    }
    [[nodiscard]] static Value blob(Blob bytes);

    // --- access ---
    [[nodiscard]] StorageClass storage() const { return m_class; }
    [[nodiscard]] bool is_null() const { return m_class == StorageClass::Null; }
    [[nodiscard]] std::int64_t integer() const { return m_integer; }
    [[nodiscard]] double real() const { return m_real; }
    // The bytes of a Text or Blob value.
    [[nodiscard]] const std::string& bytes() const { return m_bytes; }

    friend bool operator==(const Value&, const Value&) = default;

private:
    StorageClass m_class = StorageClass::Null;
    std::int64_t m_integer = 0;
    double m_real = 0.0;
    std::string m_bytes;
};

using Params = std::vector<Value>;

} // namespace platform::sql
