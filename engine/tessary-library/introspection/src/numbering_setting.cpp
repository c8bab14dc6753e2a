// numbering_setting.cpp - field traits of the numbering and supplement fields.
#include "tessary/introspection/numbering_setting.hpp"

#include "tessary/foundations/values/hash.hpp"
#include "tessary/foundations/values/ops.hpp"
#include "tessary/foundations/values/value_debug.hpp"

namespace tessary::foundations {

using model::NumberingSetting;
using model::SupplementSetting;

// Gives the numbering and supplement fields their comparison, hash, debug text and accepted types.
// Supplements hold a language value and use the general value operations directly. Numberings are
// first turned into a value by numbering_to_value, so their hash and debug text follow that form.
// An optional numbering adds a case for none on top.
bool FieldTraits<SupplementSetting>::equal(const SupplementSetting& a, const SupplementSetting& b)
{
    return ops_equal(a.value, b.value);
}
void FieldTraits<SupplementSetting>::hash(platform::memo::SipHasher& h, const SupplementSetting& s)
{
    value_hash(h, s.value);
}
void FieldTraits<SupplementSetting>::debug(std::string& out, const SupplementSetting& s) { out += value_debug(s.value); }
CastSpec FieldTraits<SupplementSetting>::describe()
{
    return cast_info_union({CastSpec::of_kind(ValueKind::Content), CastSpec::of_kind(ValueKind::Function),
                            CastSpec::of_kind(ValueKind::None), CastSpec::of_kind(ValueKind::Auto)});
}

void FieldTraits<model::Numbering>::hash(platform::memo::SipHasher& h, const model::Numbering& n)
{
    // Hashing the value form means that only what numbering_to_value keeps can affect the hash.
    value_hash(h, model::numbering_to_value(n));
}

void FieldTraits<model::Numbering>::debug(std::string& out, const model::Numbering& n)
{
    out += value_debug(model::numbering_to_value(n));
}

Value FieldTraits<NumberingSetting>::to_value(const NumberingSetting& s)
{
    return s.numbering ? model::numbering_to_value(*s.numbering) : Value::none();
}
bool FieldTraits<NumberingSetting>::equal(const NumberingSetting& a, const NumberingSetting& b)
{
    // Once both sides are known to agree on presence, testing a alone is enough before both are
    // dereferenced.
    if (a.numbering.has_value() != b.numbering.has_value())
        return false;
    return !a.numbering || *a.numbering == *b.numbering;
}
void FieldTraits<NumberingSetting>::hash(platform::memo::SipHasher& h, const NumberingSetting& s)
{
    // The presence byte keeps a missing numbering apart from whatever is hashed next, and makes
    // sure that something is written in either case.
    h.write_u8(s.numbering ? 1 : 0);
    if (s.numbering)
        value_hash(h, model::numbering_to_value(*s.numbering));
}
void FieldTraits<NumberingSetting>::debug(std::string& out, const NumberingSetting& s)
{
    out += s.numbering ? "Some(" + value_debug(model::numbering_to_value(*s.numbering)) + ")" : std::string("None");
}
CastSpec FieldTraits<NumberingSetting>::describe()
{
    // None is accepted besides the numberings themselves, matching the empty setting that to_value
    // turns into none.
    return cast_info_union(CastSpec::of_kind(ValueKind::None), Cast<model::Numbering>::describe());
}

} // namespace tessary::foundations
