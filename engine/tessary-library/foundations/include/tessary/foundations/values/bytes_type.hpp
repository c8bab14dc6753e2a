// bytes_type.hpp - the bytes type: its conversion, its constructor and its methods.
#pragma once

#include "tessary/foundations/casts/cast.hpp"

#include <cstdint>
#include <optional>

namespace tessary::foundations {

// The argument of the `bytes` constructor: a string, an array of bytes, or bytes.
struct ToBytes {
    Bytes value;
};
template <>
struct Cast<ToBytes> {
    [[nodiscard]] static bool is(const Value& v) noexcept;
    [[nodiscard]] static diag::HintedResult<ToBytes> cast(Value v);
    [[nodiscard]] static CastSpec describe();
};

// The byte at a script index, as an integer; none when out of bounds.
[[nodiscard]] std::optional<std::uint8_t> bytes_at(const Bytes& bytes, std::int64_t index) noexcept;
// A copy of a range; "byte index out of bounds (...)" for an index outside the buffer.
[[nodiscard]] diag::StrResult<Bytes> bytes_slice(const Bytes& bytes, std::int64_t start,
                                                 std::optional<std::int64_t> end, std::optional<std::int64_t> count);

[[nodiscard]] const Scope& bytes_scope();
extern const FuncTable bytes_constructor;

} // namespace tessary::foundations
