// nesting_level.hpp - the casts of nesting levels and offsets of headings and outline
// entries, bounded by max_nesting_level.
#pragma once

#include "tessary/foundations/casts/cast.hpp"
#include "tessary/model/limits.hpp"

namespace tessary::model {

// A level from 1 to max_nesting_level.
struct NestingLevel {
    std::int64_t value = 1;
};

// An offset from 0 to max_nesting_level.
struct NestingOffset {
    std::int64_t value = 0;
};

} // namespace tessary::model

namespace tessary::foundations {

// Below 1: "number must be positive"; above the bound: "number too large".
template <>
struct Cast<model::NestingLevel> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Int); }
    [[nodiscard]] static diag::HintedResult<model::NestingLevel> cast(Value v)
    {
        if (v.as_int() < 1)
            return std::unexpected(diag::HintedString("number must be positive"));
        if (v.as_int() > model::max_nesting_level)
            return std::unexpected(diag::HintedString("number too large"));
        return model::NestingLevel{v.as_int()};
    }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Int); }
};

// Below 0: "number must be at least zero"; above the bound: "number too large".
template <>
struct Cast<model::NestingOffset> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Int); }
    [[nodiscard]] static diag::HintedResult<model::NestingOffset> cast(Value v)
    {
        if (v.as_int() < 0)
            return std::unexpected(diag::HintedString("number must be at least zero"));
        if (v.as_int() > model::max_nesting_level)
            return std::unexpected(diag::HintedString("number too large"));
        return model::NestingOffset{v.as_int()};
    }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Int); }
};

} // namespace tessary::foundations
