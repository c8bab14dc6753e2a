// metadata.hpp - the metadata element: a value in the document that shows nothing.
//
// `query` finds it again, usually by a label, and reads its `value`.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/values/value.hpp"

#include <tuple>

namespace tessary::introspection {

// The stored value; a type of its own so that its field traits stay local to this element.
struct MetadataValue {
    foundations::Value value;
};

struct MetadataElem {
    // Any value; this reads it.
    static diag::SourceResult<MetadataValue> read_value(foundations::Arguments& args);
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        MetadataValue value;
        static constexpr auto members = std::tuple{foundations::field<&Fields::value, "value", &read_value>(
            "The value to embed into the document.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "MetadataElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

[[nodiscard]] foundations::Content metadata_new(foundations::Value value);

} // namespace tessary::introspection

namespace tessary::foundations {

template <>
struct FieldTraits<introspection::MetadataValue> {
    [[nodiscard]] static Value to_value(const introspection::MetadataValue& v) { return v.value; }
    [[nodiscard]] static bool equal(const introspection::MetadataValue& a, const introspection::MetadataValue& b);
    static void hash(platform::memo::SipHasher& h, const introspection::MetadataValue& v);
    static void debug(std::string& out, const introspection::MetadataValue& v);
    [[nodiscard]] static CastSpec describe();
};

} // namespace tessary::foundations
