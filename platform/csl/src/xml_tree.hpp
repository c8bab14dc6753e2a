// xml_tree.hpp - a small element tree of a style or locale file, read through expat.
#pragma once

#include "platform/csl/style.hpp"

#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::csl::detail {

struct XmlNode {
    std::string tag; // the local name, without a namespace prefix
    std::vector<std::pair<std::string, std::string>> attrs;
    std::vector<XmlNode> children; // elements only
    std::string text;              // the character data directly inside
    std::size_t line = 0;
    std::size_t column = 0;

    [[nodiscard]] const std::string* attr(std::string_view name) const
    {
        for (const auto& [k, v] : attrs)
            if (k == name)
                return &v;
        return nullptr;
    }
    [[nodiscard]] std::string_view attr_or(std::string_view name, std::string_view fallback) const
    {
        const auto* v = attr(name);
        return v ? std::string_view(*v) : fallback;
    }
    [[nodiscard]] const XmlNode* child(std::string_view name) const
    {
        for (const auto& c : children)
            if (c.tag == name)
                return &c;
        return nullptr;
    }
};

// A document with no DTD and no external entity, within the budgets of limits.hpp.
[[nodiscard]] std::expected<XmlNode, Error> parse_xml(std::string_view bytes);

} // namespace platform::csl::detail
