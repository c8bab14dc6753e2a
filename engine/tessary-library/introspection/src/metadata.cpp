// metadata.cpp - the metadata element's record and constructor.
#include "tessary/introspection/metadata.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/values/hash.hpp"
#include "tessary/foundations/values/ops.hpp"
#include "tessary/foundations/values/value_debug.hpp"

namespace tessary::introspection {

namespace fnd = tessary::foundations;

// Defines an element that carries one arbitrary value. The value comes from the argument "value"
// or, for C++ callers, through metadata_new, and is stored wrapped in MetadataValue. The element's
// table joins the declared fields with a callback that marks the element as locatable. The field
// traits at the end unwrap the value and pass it to the general value operations for comparing,
// hashing and printing.
diag::SourceResult<MetadataValue> MetadataElem::read_value(fnd::Arguments& args)
{
    return MetadataValue{TESSARY_TRY(args.expect<fnd::Value>("value"))};
}

constexpr fnd::FieldTableOf<MetadataElem::Fields> MetadataElem::fields = fnd::field_table<MetadataElem>();

namespace {

const void* metadata_capabilities(fnd::CapabilityId id)
{
    // The answer is an address, so the marker has to be static; a null pointer means that the
    // element lacks the capability asked for.
    static const fnd::MarkerOps locatable;
    return id == fnd::Locatable::id ? &locatable : nullptr;
}


constexpr fnd::ElementTable metadata_make_table()
{
    fnd::ElementTable t = fnd::declared_element_table<MetadataElem>(
        "metadata", "Metadata", "Exposes a value to the query system without producing visible content.");
    // Set by hand, because the call above is given only the names and the description.
    t.element_capability = &metadata_capabilities;
    return t;
}

} // namespace

const fnd::ElementTable MetadataElem::table = metadata_make_table();

fnd::Content metadata_new(fnd::Value value)
{
    return fnd::content_new<MetadataElem>({.value = MetadataValue{std::move(value)}});
}

} // namespace tessary::introspection

namespace tessary::foundations {

// Equality and hash both look at the wrapped value alone. A field added to MetadataValue has to
// enter both, so that equal values keep equal hashes.
bool FieldTraits<introspection::MetadataValue>::equal(const introspection::MetadataValue& a,
                                                      const introspection::MetadataValue& b)
{
    return ops_equal(a.value, b.value);
}

void FieldTraits<introspection::MetadataValue>::hash(platform::memo::SipHasher& h, const introspection::MetadataValue& v)
{
    value_hash(h, v.value);
}

void FieldTraits<introspection::MetadataValue>::debug(std::string& out, const introspection::MetadataValue& v)
{
    out += value_debug(v.value);
}

CastSpec FieldTraits<introspection::MetadataValue>::describe() { return CastSpec::any_value(); }

} // namespace tessary::foundations
