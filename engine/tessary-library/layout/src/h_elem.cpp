// h_elem.cpp - the horizontal spacing's table, constructor and set entry.
#include "tessary/layout/h_elem.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/utils/immortal.hpp"

#include <bit>

namespace tessary::foundations {

// Converts, hashes and prints spacing amounts, and defines the horizontal spacing element with its
// constructors. An amount is either a fraction or a relative length, and each of the three
// conversions branches on that first.
Value FieldTraits<layout::Spacing>::to_value(const layout::Spacing& s)
{
    if (const auto* fr = std::get_if<layout::Fr>(&s.amount))
        return Value(*fr);
    const layout::Rel rel = std::get<layout::Rel>(s.amount);
    // Gives the simplest value that holds the amount: 0% + 2cm reads back as the length 2cm, 50% +
    // 0pt as the ratio 50%, and 50% + 2cm stays relative. When both parts are zero this test comes
    // first, so the result is a length.
    if (rel.rel.value == 0.0)
        return Value(rel.abs);
    if (rel.abs == layout::Length{})
        return Value(rel.rel);
    return Value(rel);
}

void FieldTraits<layout::Spacing>::hash(platform::memo::SipHasher& h, const layout::Spacing& s)
{
    // Marks which alternative follows, so a fraction and a relative length do not hash alike just
    // because their numbers do.
    h.write_u8(static_cast<std::uint8_t>(s.amount.index()));
    // Both zeros compare equal but differ in their bits, so negative zero is hashed as positive
    // zero.
    if (const auto* fr = std::get_if<layout::Fr>(&s.amount))
        h.write_u64(std::bit_cast<std::uint64_t>(fr->value == 0.0 ? 0.0 : fr->value));
    else
        FieldTraits<layout::Rel>::hash(h, std::get<layout::Rel>(s.amount));
}

void FieldTraits<layout::Spacing>::debug(std::string& out, const layout::Spacing& s)
{
    if (const auto* fr = std::get_if<layout::Fr>(&s.amount))
        out += "Fr(" + value_repr(Value(*fr)) + ")";
    else
        out += "Rel(" + repr_rel(std::get<layout::Rel>(s.amount)) + ")";
}

} // namespace tessary::foundations

namespace tessary::layout {

namespace fnd = tessary::foundations;

constexpr fnd::FieldTableOf<HElem::Fields> HElem::fields = fnd::field_table<HElem>();

// Ties the hand-written number to the position in the field list, so moving the field breaks the
// build and not the lookups.
static_assert(fnd::field_id<HElem, "weak"> == HElem::weak_field);

namespace {

constexpr fnd::ElementTable h_make_table()
{
    fnd::ElementTable t = fnd::declared_element_table<HElem>(
        "h", "Spacing (H)", "Inserts horizontal spacing into a paragraph.");
    return t;
}

} // namespace

constinit const fnd::ElementTable HElem::table = h_make_table();

fnd::Content content_h(Spacing amount, std::optional<bool> weak)
{
    // An empty `weak` leaves the field unset, which differs from false: a style can still decide
    // it.
    return fnd::content_new<HElem>({.amount = amount, .weak = weak});
}

fnd::Content shared_weak_zero_h()
{
    // Made on the first call and reused, so repeated requests for a weak zero spacing do not each
    // build an element.
    static utils::Immortal<fnd::Content> shared(content_h(Spacing{Rel{}}, true));
    return shared.get();
}

} // namespace tessary::layout
