// int_casts.hpp - integer parameters of narrower machine widths, with range checks.
//
// Every width first requires an integer value ("expected integer, found ..."); then the
// lower bound is tested before the upper one.
#pragma once

#include "tessary/foundations/casts/cast.hpp"

#include <cstdint>
#include <limits>

namespace tessary::foundations {

template <typename T>
struct IntWidthCast {
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Int); }
    [[nodiscard]] static diag::HintedResult<T> cast(Value v)
    {
        std::int64_t i = v.as_int();
        if constexpr (std::is_unsigned_v<T>) {
            if (i < 0)
                return std::unexpected(diag::HintedString("number must be at least zero"));
            if (static_cast<std::uint64_t>(i) > std::numeric_limits<T>::max())
                return std::unexpected(diag::HintedString("number too large"));
        } else {
            if (i < std::numeric_limits<T>::min() || i > std::numeric_limits<T>::max())
                return std::unexpected(diag::HintedString("number too large"));
        }
        return static_cast<T>(i);
    }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Int); }
};

template <> struct Cast<std::int32_t> : IntWidthCast<std::int32_t> {};
template <> struct Cast<std::uint64_t> : IntWidthCast<std::uint64_t> {};
template <> struct Cast<std::uint32_t> : IntWidthCast<std::uint32_t> {};
template <> struct Cast<std::uint8_t> : IntWidthCast<std::uint8_t> {};

// A count of at least one ("number must be positive").
struct PositiveCount {
    std::uint64_t value;
};
template <>
struct Cast<PositiveCount> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Int); }
    [[nodiscard]] static diag::HintedResult<PositiveCount> cast(Value v)
    {
        if (v.as_int() < 1)
            return std::unexpected(diag::HintedString("number must be positive"));
        return PositiveCount{static_cast<std::uint64_t>(v.as_int())};
    }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Int); }
};

// One byte of an array being converted to bytes.
[[nodiscard]] diag::HintedResult<std::uint8_t> byte_from_value(const Value& item);

} // namespace tessary::foundations
