// selector_field_filter.cpp - comparing one field of content with a selector's filter.
#include "tessary/foundations/selectors/selector_field_filter.hpp"

#include "tessary/foundations/elements/element.hpp"
#include "tessary/foundations/values/ops.hpp"
#include "tessary/foundations/values/value.hpp"

namespace tessary::foundations {

// Returns true when a field rules the content out, because its value is absent or differs from the
// expected one; selector_match.cpp fails an element selector on the first true.
bool selector_field_filter(const Content& content, const StyleChain* styles, std::uint8_t field,
                           const Value& expected)
{
    // Unlabelled content falls through to the field table, where an id past the end counts as a
    // mismatch.
    if (field == label_field_id) {
        if (auto label = content.label())
            return !ops_equal(Value(*label), expected);
    }
    const auto& fields = content.element().fields;
    if (field >= fields.size())
        return true;
    const FieldTableEntry& entry = fields[field];
    std::optional<Value> found = styles ? entry.field_get_or_style(content, *styles) : entry.field_get(content);
    return !found || !ops_equal(*found, expected);
}

} // namespace tessary::foundations
