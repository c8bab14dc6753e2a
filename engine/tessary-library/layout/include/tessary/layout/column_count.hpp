// column_count.hpp - ColumnCount: how many columns a page or a `columns` element has.
#pragma once

#include "tessary/foundations/casts/cast.hpp"

#include <cstdint>

namespace tessary::layout {

// Each column is a region of its own on every page; past this many the layout would
// spend its memory on columns too narrow to hold a glyph, so the count fails instead.
inline constexpr std::int64_t max_columns = 1024;

struct ColumnCount {
    std::int64_t value;
};

} // namespace tessary::layout

namespace tessary::foundations {

// At least one ("number must be positive"), at most max_columns ("number too large").
template <>
struct Cast<layout::ColumnCount> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Int); }
    [[nodiscard]] static diag::HintedResult<layout::ColumnCount> cast(Value v)
    {
        if (v.as_int() < 1)
            return std::unexpected(diag::HintedString("number must be positive"));
        if (v.as_int() > layout::max_columns)
            return std::unexpected(diag::HintedString("number too large"));
        return layout::ColumnCount{v.as_int()};
    }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Int); }
};

} // namespace tessary::foundations
