/*
 * Compares two Scalars by value. NaN has no place in an order, so both functions call
 * check_not_nan first, which throws InternalFault.
 */
#include "tessary/utils/scalar.hpp"

#include "tessary/utils/internal_fault.hpp"

#include <cmath>

namespace tessary::utils {
namespace {

void check_not_nan(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        throw InternalFault("float is NaN");
}

} // namespace

bool scalar_eq(Scalar a, Scalar b)
{
    check_not_nan(a.get(), b.get());
    return a.get() == b.get();
}

std::strong_ordering scalar_cmp(Scalar a, Scalar b)
{
    check_not_nan(a.get(), b.get());
    if (a.get() < b.get())
        return std::strong_ordering::less;
    if (a.get() > b.get())
        return std::strong_ordering::greater;
    // With NaN ruled out, only equal values are left; -0.0 and 0.0 count as equal, as in
    // scalar_eq.
    return std::strong_ordering::equal;
}

} // namespace tessary::utils
