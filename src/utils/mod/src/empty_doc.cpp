#include "folvane/utils/empty_doc.hpp"

#include <nlohmann/json.hpp>

namespace folvane::utils {

namespace {

bool has_type(const nlohmann::json& node, std::string_view type)
{
    if (!node.is_object())
        return false;
    auto it = node.find("type");
    return it != node.end() && it->is_string() && it->get_ref<const std::string&>() == type;
}

// A node counts as without content when "content" is missing, not an array, or empty.
bool lacks_content(const nlohmann::json& node)
{
    auto it = node.find("content");
    return it == node.end() || !it->is_array() || it->empty();
}

} // namespace

bool is_empty_doc_json(std::string_view text)
{
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !has_type(doc, "doc"))
        return false;
    if (lacks_content(doc))
        return true;
    const auto& content = doc["content"];
    if (content.size() >= 2)
        return false;
    return has_type(content[0], "paragraph") && lacks_content(content[0]);
}

} // namespace folvane::utils
