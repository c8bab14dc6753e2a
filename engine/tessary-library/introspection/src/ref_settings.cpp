// ref_settings.cpp - field traits of the reference fields.
#include "tessary/introspection/ref_settings.hpp"

#include "tessary/foundations/elements/element_sequence.hpp"

#include "tessary/foundations/values/hash.hpp"
#include "tessary/foundations/values/ops.hpp"
#include "tessary/foundations/values/value_debug.hpp"
#include "tessary/introspection/counter.hpp"

namespace tessary::introspection {

namespace fnd = tessary::foundations;

// Supports the optional fields for supplements, counters and captions. This function picks out a
// supplement that is already content and gives empty content for everything else, such as an unset
// field, none, auto or a function. The traits below convert, compare, hash and print counter and
// caption settings, with none standing for an empty one. The counter cast at the end goes the
// other way, from a value to a setting.
fnd::Content supplement_content(const std::optional<SupplementSetting>& own)
{
    if (own && own->value.is(fnd::ValueKind::Content))
        return own->value.as_content();
    return foundations::content_empty();
}

} // namespace tessary::introspection

namespace tessary::foundations {

using introspection::CaptionSetting;
using introspection::CounterSetting;

Value FieldTraits<CounterSetting>::to_value(const CounterSetting& s)
{
    return s.counter ? introspection::counter_value(*s.counter) : Value::none();
}
bool FieldTraits<CounterSetting>::equal(const CounterSetting& a, const CounterSetting& b) { return a.counter == b.counter; }
void FieldTraits<CounterSetting>::hash(platform::memo::SipHasher& h, const CounterSetting& s)
{
    // Tells an unset counter from a set one before the counter's own data follows.
    h.write_u8(s.counter ? 1 : 0);
    if (s.counter)
        introspection::counter_subject_hash(h, *s.counter);
}
void FieldTraits<CounterSetting>::debug(std::string& out, const CounterSetting& s)
{
    out += s.counter ? "Some(Counter(" + s.counter->debug() + "))" : std::string("None");
}
CastSpec FieldTraits<CounterSetting>::describe()
{
    return cast_info_union(CastSpec::of_kind(ValueKind::None), CastSpec::of_type(introspection::counter_type()));
}

Value FieldTraits<CaptionSetting>::to_value(const CaptionSetting& s)
{
    return s.caption ? Value(*s.caption) : Value::none();
}
bool FieldTraits<CaptionSetting>::equal(const CaptionSetting& a, const CaptionSetting& b)
{
    // Captions leave comparing, hashing and printing to the traits of optional content, so the
    // three stay consistent with each other.
    return FieldTraits<std::optional<Content>>::equal(a.caption, b.caption);
}
void FieldTraits<CaptionSetting>::hash(platform::memo::SipHasher& h, const CaptionSetting& s)
{
    FieldTraits<std::optional<Content>>::hash(h, s.caption);
}
void FieldTraits<CaptionSetting>::debug(std::string& out, const CaptionSetting& s)
{
    FieldTraits<std::optional<Content>>::debug(out, s.caption);
}
CastSpec FieldTraits<CaptionSetting>::describe()
{
    return cast_info_union(CastSpec::of_kind(ValueKind::None), CastSpec::of_kind(ValueKind::Content));
}

// Accepts exactly what the cast can turn into a setting: none or a counter.
bool Cast<CounterSetting>::is(const Value& v) noexcept
{
    return v.is(ValueKind::None) || introspection::value_counter(v) != nullptr;
}

diag::HintedResult<CounterSetting> Cast<CounterSetting>::cast(Value v)
{
    if (v.is(ValueKind::None))
        return CounterSetting{};
    // Relies on `is` having accepted the value: value_counter returns null for a value that is no
    // counter, and the result is dereferenced here.
    return CounterSetting{*introspection::value_counter(v)};
}

} // namespace tessary::foundations
