// layout_sums.cpp - the per-item steps of the layout totals.
#include "tessary/layout/inline/layout_sums.hpp"

#include <cmath>

namespace tessary::layout::inline_ {

namespace {

double number_or_zero(double value) noexcept
{
    return std::isnan(value) ? 0.0 : value;
}

} // namespace

namespace detail {

AbsLength slack_length(double left, double right, double size) noexcept
{
    const double product = (number_or_zero(left) + number_or_zero(right)) * number_or_zero(size);
    return std::isfinite(product) ? AbsLength::pt(product) : AbsLength();
}

AbsLength fixed_row_height(AbsLength resolved_length, double ratio, AbsLength base) noexcept
{
    const double product = number_or_zero(ratio) * base.to_raw();
    return resolved_length + (std::isfinite(product) ? AbsLength::raw(product) : AbsLength());
}

} // namespace detail

AbsLength sum_spanned_row_heights(std::size_t first, std::size_t count, std::span<const RowHeight> primary,
                                  std::optional<std::span<const RowHeight>> secondary,
                                  std::span<const RowHeight> tertiary, AbsLength start) noexcept
{
    auto add = [&](std::span<const RowHeight> source) {
        for (const RowHeight& entry : source)
            if (entry.row >= first && entry.row - first < count)
                start = start + entry.height;
    };
    add(primary);
    if (secondary)
        add(*secondary);
    add(tertiary);
    return start;
}

} // namespace tessary::layout::inline_
