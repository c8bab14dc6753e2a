// frac_elem.cpp - the fraction's table, constructor and set entry.
#include "tessary/math/frac_elem.hpp"

#include "tessary/foundations/content_cast.hpp"
#include "tessary/foundations/element_fields.hpp"

namespace tessary::math {

namespace fnd = tessary::foundations;

constexpr fnd::FieldTableOf<FracElem::Fields> FracElem::fields = fnd::field_table<FracElem>();

namespace {

constexpr fnd::ElementTable frac_make_table()
{
    fnd::ElementTable t = fnd::declared_element_table<FracElem>(
        "frac", "Fraction", "A mathematical fraction.");
    return t;
}

} // namespace

constinit const fnd::ElementTable FracElem::table = frac_make_table();

fnd::Content content_frac(fnd::Content num, fnd::Content denom, bool num_deparenthesized, bool denom_deparenthesized)
{
    return fnd::content_new<FracElem>(
        {std::move(num), std::move(denom), std::nullopt, num_deparenthesized, denom_deparenthesized});
}

} // namespace tessary::math
