// xml_tree.hpp - a small element tree of a style or locale file, read through expat.
#pragma once

#include "platform/csl/style.hpp"

#include <expected>
#include <optional>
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

// What a reader of a document is handed, in document order, each with the element's depth
// (the number of elements open around it): an element's start with its names as written
// (prefixed or not), its attributes as name, value, ..., null, and the place of its start;
// its end; and the character data directly inside it.
class XmlEvents {
public:
    virtual void start(const char* name, const char* const* attrs, std::size_t depth, std::size_t line,
                       std::size_t column) = 0;
    virtual void end(std::size_t depth) = 0;
    virtual void text(std::size_t depth, std::string_view chars) = 0;

protected:
    ~XmlEvents() = default;
};

// Reads `bytes` with the guards of parse_xml, building nothing: the fault that stopped it,
// after which `events` is handed nothing more.
[[nodiscard]] std::optional<Error> read_xml(std::string_view bytes, XmlEvents& events);

// A name without its namespace prefix.
[[nodiscard]] std::string_view local_name(const char* name);

} // namespace platform::csl::detail
