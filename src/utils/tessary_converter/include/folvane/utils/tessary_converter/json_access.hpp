// json_access.hpp - lenient reads of document tree members, for every writer of the
// editor's documents (markup, XHTML, DOCX, RTF).
//
// A member that is missing, or holds another JSON type than the one asked for, counts
// as absent; callers then use their default.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace folvane::utils::tessary_converter::detail {

using Json = nlohmann::ordered_json;

[[nodiscard]] inline const Json* member(const Json& node, const char* key)
{
    if (!node.is_object())
        return nullptr;
    const auto found = node.find(key);
    return found == node.end() ? nullptr : &*found;
}

[[nodiscard]] inline const Json* array_member(const Json& node, const char* key)
{
    const Json* value = member(node, key);
    return value && value->is_array() ? value : nullptr;
}

[[nodiscard]] inline std::string_view string_member(const Json& node, const char* key, std::string_view fallback = {})
{
    const Json* value = member(node, key);
    return value && value->is_string() ? std::string_view(value->get_ref<const std::string&>()) : fallback;
}

[[nodiscard]] inline std::string_view node_type(const Json& node) { return string_member(node, "type"); }

// A member of the node's "attrs" object.
[[nodiscard]] inline const Json* attribute(const Json& node, const char* key)
{
    const Json* attrs = member(node, "attrs");
    return attrs ? member(*attrs, key) : nullptr;
}

// A string member, or none: for callers that tell an absent text from an empty one.
[[nodiscard]] inline const std::string* string_or_null(const Json* value)
{
    return value && value->is_string() ? &value->get_ref<const std::string&>() : nullptr;
}

[[nodiscard]] inline const std::string* string_member_or_null(const Json& node, const char* key)
{
    return string_or_null(member(node, key));
}

[[nodiscard]] inline const std::string* string_attribute(const Json& node, const char* key)
{
    return string_or_null(attribute(node, key));
}

// The "content" array at the root of an editor document, or none when the root is not an
// object holding one.
[[nodiscard]] inline const Json* root_content(const Json& document) { return array_member(document, "content"); }

} // namespace folvane::utils::tessary_converter::detail
