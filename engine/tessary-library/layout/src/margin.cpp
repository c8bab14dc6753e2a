// margin.cpp - the page margin's cast, read-back, fold and debug text; the binding's cast.
#include "tessary/layout/margin.hpp"

#include "tessary/foundations/values/dict_ops.hpp"

namespace tessary::layout {

// Casts page margins from script values, folds them across styles and turns them back into values,
// hashes and text. Besides four sides, a margin records whether left and right mean inside and
// outside, or that nothing was said about it. The cast fills the sides from the most specific key
// down, and the read-back uses the flag to pick the key names. The binding's cast at the end
// accepts a plain left or right.
Margin margin_default()
{
    return Margin{Sides<MarginSide>::splat(foundations::Smart<Rel>()), std::nullopt};
}

Margin margin_fold(Margin inner, Margin outer)
{
    // The test is whether the inner flag is set, not whether it is true, so an inner false
    // overrides an outer true.
    return Margin{sides_fold(std::move(inner.sides), std::move(outer.sides)),
                  inner.two_sided ? inner.two_sided : outer.two_sided};
}

} // namespace tessary::layout

namespace tessary::foundations {

namespace {

using layout::Margin;
using layout::MarginSide;
using layout::Rel;

// The keys that the cast accepts, listed for the message about unexpected ones; a key added to the
// cast belongs here too.
constexpr std::string_view margin_keys[] = {"left", "top", "right", "bottom", "outside", "inside", "x", "y", "rest"};

Value side_value(const Smart<Rel>& side) { return FieldTraits<Smart<Rel>>::to_value(side); }

} // namespace

diag::HintedResult<Margin> Cast<Margin>::cast(Value v)
{
    // Auto sets each side to auto and leaves the flag unset, which is not the same as leaving the
    // sides unset.
    if (v.is(ValueKind::Auto))
        return layout::margin_default();
    if (!v.is(ValueKind::Dictionary)) {
        const Rel all = TESSARY_TRY(Cast<Rel>::cast(std::move(v)));
        // A single length or ratio applies to the four sides and says nothing about inside and
        // outside.
        return Margin{layout::Sides<MarginSide>::splat(Smart<Rel>(all)), std::nullopt};
    }
    // Works on a copy, from which each known key is taken out, so what remains at the end is
    // unknown.
    Dictionary dict = v.as_dict();
    auto take = [&dict](std::string_view key) { return layout::detail::take_side<Smart<Rel>>(dict, key); };
    using layout::detail::either;
    auto rest = TESSARY_TRY(take("rest"));
    // For `(rest: 1cm, x: 2cm)` the horizontal fallback is 2cm and the vertical one 1cm.
    auto x = either(TESSARY_TRY(take("x")), rest);
    auto y = either(TESSARY_TRY(take("y")), rest);
    Margin margin;
    margin.sides.top = either(TESSARY_TRY(take("top")), y);
    margin.sides.bottom = either(TESSARY_TRY(take("bottom")), y);
    auto outside = TESSARY_TRY(take("outside"));
    auto inside = TESSARY_TRY(take("inside"));
    auto left = TESSARY_TRY(take("left"));
    auto right = TESSARY_TRY(take("right"));
    // Counts presence, not amount: `inside: 0pt` is enough to make the margin two-sided.
    const bool implicit = inside || outside;
    const bool explicit_ = left || right;
    if (implicit && explicit_)
        return std::unexpected(diag::HintedString("`inside` and `outside` are mutually exclusive with `left` and `right`"));
    // This has to come after the last key is taken, or a valid key would be reported as
    // unexpected.
    if (!dict.empty())
        return std::unexpected(layout::detail::unexpected_keys(dict, margin_keys));
    // Inside is stored in the left slot and outside in the right one; only the flag tells how to
    // read them. With `(inside: 3cm, x: 1cm)` left is 3cm, right is 1cm and the flag is true.
    margin.sides.left = either(inside, either(left, x));
    margin.sides.right = either(outside, either(right, x));
    // With neither pair given the flag stays unset, so folding can still take it from an outer
    // margin.
    if (implicit)
        margin.two_sided = true;
    else if (explicit_)
        margin.two_sided = false;
    return margin;
}

CastSpec FieldTraits<Margin>::describe()
{
    return cast_info_union(cast_info_union(CastSpec::of_kind(ValueKind::Auto), Cast<Rel>::describe()),
                           CastSpec::of_kind(ValueKind::Dictionary));
}

Value FieldTraits<Margin>::to_value(const Margin& m)
{
    const bool two_sided = m.two_sided.value_or(false);
    // One value can stand for the whole margin only if it is not two-sided, since a plain value
    // would lose that. Left is tested because it is read next and may be unset.
    if (!two_sided && m.sides.left && m.sides.is_uniform())
        return side_value(*m.sides.left);
    Dictionary out;
    const std::pair<std::string_view, const MarginSide*> entries[] = {
        {"top", &m.sides.top},
        {"bottom", &m.sides.bottom},
        {two_sided ? "inside" : "left", &m.sides.left},
        {two_sided ? "outside" : "right", &m.sides.right}};
    // Unset sides are left out of the dictionary, so they do not read back as auto.
    for (const auto& [key, side] : entries)
        if (*side)
            out.insert(Str(key), side_value(**side));
    return Value(std::move(out));
}

void FieldTraits<Margin>::hash(platform::memo::SipHasher& h, const Margin& m)
{
    for (const MarginSide* side : {&m.sides.left, &m.sides.top, &m.sides.right, &m.sides.bottom})
        FieldTraits<MarginSide>::hash(h, *side);
    // Unset, false and true hash as 0, 1 and 2, so an unset flag is not taken for false.
    h.write_u8(m.two_sided ? (*m.two_sided ? 2 : 1) : 0);
}

void FieldTraits<Margin>::debug(std::string& out, const Margin& m)
{
    out += "Margin { sides: ";
    layout::sides_debug(out, m.sides, [](std::string& o, const MarginSide& s) { FieldTraits<MarginSide>::debug(o, s); });
    out += ", two_sided: ";
    out += m.two_sided ? (*m.two_sided ? "Some(true)" : "Some(false)") : "None";
    out += " }";
}

diag::HintedResult<layout::PageBinding> Cast<layout::PageBinding>::cast(Value v)
{
    const layout::Alignment alignment = *value_alignment(v);
    // A vertical part rules the value out even when the horizontal part fits: `left + top` is
    // refused, and so are `start` and `center`.
    if (!alignment.y() && alignment.x() == layout::HAlignment::Left)
        return layout::PageBinding::Left;
    if (!alignment.y() && alignment.x() == layout::HAlignment::Right)
        return layout::PageBinding::Right;
    return std::unexpected(diag::HintedString("must be `left` or `right`"));
}

} // namespace tessary::foundations
