// sizing.cpp - a size read back, hashed and shown.
#include "tessary/layout_types/sizing.hpp"

#include "tessary/foundations/values/repr.hpp"

namespace tessary::foundations {

// Whatever is neither Rel nor Fr reads back as auto.
Value FieldTraits<layout::Sizing>::to_value(const layout::Sizing& s)
{
    if (const auto* rel = std::get_if<layout::Rel>(&s.size))
        return Value(*rel);
    if (const auto* fr = std::get_if<layout::Fr>(&s.size))
        return Value(*fr);
    return Value::auto_();
}

// The alternative's index goes in first, so a Rel and an Fr that hold the same number hash apart.
// Auto has no payload and is told by its index alone.
void FieldTraits<layout::Sizing>::hash(platform::memo::SipHasher& h, const layout::Sizing& s)
{
    h.write_u8(static_cast<std::uint8_t>(s.size.index()));
    if (const auto* rel = std::get_if<layout::Rel>(&s.size))
        FieldTraits<layout::Rel>::hash(h, *rel);
    else if (const auto* fr = std::get_if<layout::Fr>(&s.size))
        FieldTraits<double>::hash(h, fr->value);
}

// The text names the alternative and wraps the value's own repr in it; auto has no value to show.
void FieldTraits<layout::Sizing>::debug(std::string& out, const layout::Sizing& s)
{
    if (const auto* rel = std::get_if<layout::Rel>(&s.size))
        out += "Rel(" + repr_rel(*rel) + ")";
    else if (const auto* fr = std::get_if<layout::Fr>(&s.size))
        out += "Fr(" + value_repr(Value(*fr)) + ")";
    else
        out += "Auto";
}

} // namespace tessary::foundations
