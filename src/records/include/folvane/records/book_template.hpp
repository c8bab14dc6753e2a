// book_template.hpp - a ready-made outline with guide texts and a starting master context.
//
// The program ships its templates as JSON texts (see the templates command module).
// A node without a guide reads as having none (null too); a node without children has
// an empty list, while children given as null are refused.
#pragma once

#include "folvane/records/record_fields.hpp"

#include <nlohmann/json_fwd.hpp>

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folvane::records {

struct TemplateNode {
    std::string type; // node type to create: "part", "chapter" or "section" in the built-ins
    std::string title;
    std::optional<std::string> guide; // starting content of the node, advice for the writer
    std::vector<TemplateNode> children;

    friend bool operator==(const TemplateNode&, const TemplateNode&) = default;
};

struct BookTemplate {
    std::string id;
    std::string name;
    std::string category;
    std::string description;
    std::string master_context; // key "masterContext"
    std::vector<TemplateNode> structure; // top-level nodes, in order

    friend bool operator==(const BookTemplate&, const BookTemplate&) = default;
};

template <>
struct RecordFields<TemplateNode> {
    static constexpr std::string_view name = "TemplateNode";
    static constexpr auto fields
        = std::make_tuple(field("type", &TemplateNode::type), field("title", &TemplateNode::title),
                          field("guide", &TemplateNode::guide),
                          field("children", &TemplateNode::children, keep_default));
};

template <>
struct RecordFields<BookTemplate> {
    static constexpr std::string_view name = "BookTemplate";
    static constexpr auto fields = std::make_tuple(
        field("id", &BookTemplate::id), field("name", &BookTemplate::name),
        field("category", &BookTemplate::category), field("description", &BookTemplate::description),
        field("masterContext", &BookTemplate::master_context), field("structure", &BookTemplate::structure));
};

// One complete JSON text holding one template; whitespace may follow it, nothing else.
[[nodiscard]] std::expected<BookTemplate, std::string> read_book_template(std::string_view text);
[[nodiscard]] nlohmann::ordered_json book_template_to_json(const BookTemplate& book_template);
[[nodiscard]] nlohmann::ordered_json template_node_to_json(const TemplateNode& node);

} // namespace folvane::records
