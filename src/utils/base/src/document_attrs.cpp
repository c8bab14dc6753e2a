// document_attrs.cpp - an ordered list's start number, an image's description and a
// blank paragraph, read from the editor's nodes.
// A start that is no whole number in range reads as 1; a description that is empty or
// only white space reads as none.
#include "folvane/utils/document_attrs.hpp"

#include "folvane/utils/unicode_space.hpp"

namespace folvane::utils {

namespace {

const nlohmann::ordered_json* attribute(const nlohmann::ordered_json& node, const char* key)
{
    if (!node.is_object())
        return nullptr;
    const auto attrs = node.find("attrs");
    if (attrs == node.end() || !attrs->is_object())
        return nullptr;
    const auto value = attrs->find(key);
    return value == attrs->end() ? nullptr : &*value;
}

} // namespace

std::int64_t ordered_list_start(const nlohmann::ordered_json& list)
{
    const auto* start = attribute(list, "start");
    if (!start || !start->is_number_integer())
        return 1;
    if (start->is_number_unsigned())
        return start->get<std::uint64_t>() <= static_cast<std::uint64_t>(max_list_start) ? start->get<std::int64_t>() : 1;
    const auto value = start->get<std::int64_t>();
    return value >= 0 && value <= max_list_start ? value : 1;
}

std::optional<std::string> image_alt(const nlohmann::ordered_json& image)
{
    const auto* alt = attribute(image, "alt");
    if (!alt || !alt->is_string() || trim_unicode_space(alt->get_ref<const std::string&>()).empty())
        return std::nullopt;
    return alt->get<std::string>();
}

bool is_blank_paragraph(const nlohmann::ordered_json& paragraph)
{
    if (!paragraph.is_object())
        return false;
    const auto content = paragraph.find("content");
    if (content == paragraph.end() || !content->is_array())
        return true;
    for (const auto& child : *content) {
        const auto text = child.is_object() ? child.find("text") : child.end();
        if (!child.is_object() || text == child.end() || !text->is_string()
            || !trim_unicode_space(text->get_ref<const std::string&>()).empty())
            return false;
    }
    return true;
}

} // namespace folvane::utils
