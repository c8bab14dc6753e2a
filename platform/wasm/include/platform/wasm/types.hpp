// types.hpp - the errors, value types and values of the WebAssembly layer.
//
// Nothing here names the interpreter: the layer's users see numbers with their types,
// function signatures and the kinds of a module's exports, and every failure is an
// Error with the interpreter's own description in it.
#pragma once

#include <bit>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::wasm {

class Error {
public:
    explicit Error(std::string text) : m_text(std::move(text)) {}
    [[nodiscard]] const std::string& text() const noexcept { return m_text; }

private:
    std::string m_text;
};

template <class T>
using Result = std::expected<T, Error>;

enum class ValueType : std::uint8_t { I32, I64, F32, F64, V128, FuncRef, ExternRef };

// "i32", "i64", "f32", "f64", "v128", "funcref", "externref".
[[nodiscard]] std::string_view value_type_name(ValueType type) noexcept;

// A number handed to or returned from a function. Integers keep their two's-complement
// bits, floats their IEEE bit pattern; an i32 uses the low 32 bits.
struct Value {
    ValueType type = ValueType::I32;
    std::uint64_t bits = 0;

    [[nodiscard]] static constexpr Value i32(std::int32_t v) noexcept
    {
        return {ValueType::I32, static_cast<std::uint32_t>(v)};
    }
    [[nodiscard]] static constexpr Value i64(std::int64_t v) noexcept
    {
        return {ValueType::I64, static_cast<std::uint64_t>(v)};
    }
    [[nodiscard]] static constexpr Value f64(double v) noexcept { return {ValueType::F64, std::bit_cast<std::uint64_t>(v)}; }
    [[nodiscard]] constexpr std::int32_t as_i32() const noexcept
    {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
    }
    [[nodiscard]] constexpr std::int64_t as_i64() const noexcept { return static_cast<std::int64_t>(bits); }

    friend constexpr bool operator==(const Value&, const Value&) = default;
};

struct FuncType {
    std::vector<ValueType> params;
    std::vector<ValueType> results;

    friend bool operator==(const FuncType&, const FuncType&) = default;
};

enum class ExternKind : std::uint8_t { Func, Table, Memory, Global, Tag };

struct Export {
    std::string name;
    ExternKind kind;
};

} // namespace platform::wasm
