#include "folvane/commands/export/book_markdown.hpp"

#include "folvane/utils/html/html_to_text.hpp"
#include "folvane/utils/html/section_content.hpp"
#include "folvane/utils/text_forms.hpp"
#include "folvane/utils/unicode_space.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace folvane::commands::exports {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view page_break = "\n\n\\pagebreak\n\n";

const Json* children(const Json& node)
{
    if (!node.is_object())
        return nullptr;
    const auto it = node.find("content");
    return it != node.end() && it->is_array() ? &*it : nullptr;
}

std::string_view type_of(const Json& node)
{
    if (!node.is_object())
        return {};
    const auto it = node.find("type");
    return it != node.end() && it->is_string() ? std::string_view(it->get_ref<const std::string&>())
                                               : std::string_view();
}

// The text of a node and its descendants, a line break as a line feed (so that the two
// lines around it do not run together).
void inline_text(const Json& node, std::string& out)
{
    if (!node.is_object())
        return;
    if (const auto text = node.find("text"); text != node.end() && text->is_string()) {
        out += text->get_ref<const std::string&>();
        return;
    }
    if (type_of(node) == "hardBreak") {
        out.push_back('\n');
        return;
    }
    if (const Json* content = children(node))
        for (const auto& child : *content)
            inline_text(child, out);
}

// A list or a quotation gives the lines of its items' or its own blocks, nested lists
// included; any other block its whole text as one line.
void block_lines(const Json& block, std::string& out)
{
    const auto type = type_of(block);
    const bool container = type == "blockquote";
    const bool list = type == "bulletList" || type == "orderedList";
    if (container || list) {
        if (const Json* items = children(block))
            for (const auto& item : *items) {
                if (container) {
                    block_lines(item, out);
                    continue;
                }
                if (const Json* blocks = children(item))
                    for (const auto& inner : *blocks)
                        block_lines(inner, out);
            }
        return;
    }
    std::string text;
    inline_text(block, text);
    if (!text.empty())
        out.append(text).push_back('\n');
}

} // namespace

std::string node_to_markdown(const Json& doc)
{
    std::string out;
    if (const Json* blocks = children(doc))
        for (const auto& block : *blocks)
            block_lines(block, out);
    return std::string(utils::trim_unicode_space(out));
}

std::string section_content_to_markdown(std::optional<std::string_view> stored)
{
    const auto content = utils::html::read_section_content(stored);
    switch (content.form) {
    case utils::html::SectionContent::Form::Tree:
        return node_to_markdown(content.tree);
    case utils::html::SectionContent::Form::Html:
        return utils::html::html_to_text(content.html);
    case utils::html::SectionContent::Form::Empty:
        break;
    }
    return {};
}

std::string export_markdown(std::span<const records::ExportNode> nodes, const BookText& book, std::string_view date)
{
    std::string out = "---\n";
    out += "title: \"" + utils::yaml_quoted_body(book.title) + "\"\n";
    out += "author: \"" + utils::yaml_quoted_body(book.author) + "\"\n";
    out += "date: " + std::string(date) + "\n";
    out += "---\n\n";
    out += "# " + std::string(book.title) + "\n\n";
    if (!book.author.empty())
        out += "*" + std::string(book.author) + "*\n\n";
    if (std::any_of(nodes.begin(), nodes.end(), [](const auto& n) { return n.zone == "front_matter"; }))
        out += "---\n\n";

    for (const auto& node : nodes) {
        if (node.zone == "front_matter") {
            if (node.subtype == "toc") {
                out += "## Table of Contents\n\n*[Auto-generated at export \u2014 see headings below]*\n\n---\n\n";
                continue;
            }
            if (node.subtype == "half_title" || node.subtype == "title_page")
                continue;
            if (!is_blank(node.title))
                out += "## " + node.title + "\n\n";
            if (const auto text = section_content_to_markdown(node.content); !text.empty())
                out += text + "\n\n";
            out += "---\n\n";
            continue;
        }
        if (node.zone != "body" && node.zone != "back_matter")
            continue;
        if (node.type == "part") {
            if (book.structure == "chapter_section")
                continue;
            if (is_blank(node.title))
                out += page_break;
            else
                out += "\n\n# " + node.title + "\n\n";
            continue;
        }
        if (node.subtype == "page_break" || node.subtype == "illustration")
            out += page_break;
        else if (!is_blank(node.title))
            out += "# " + node.title + "\n\n";
        if (const auto text = section_content_to_markdown(node.content); !text.empty())
            out += text + "\n\n";
    }
    return out;
}

} // namespace folvane::commands::exports
