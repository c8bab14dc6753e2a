// node_to_html.cpp - the editor's document nodes written as simple HTML: blocks, lists,
// marked text and pictures with a safe source.
#include "folvane/utils/html/node_to_html.hpp"

#include "folvane/utils/html/escape_html.hpp"
#include "folvane/utils/document_attrs.hpp"
#include "platform/url/link_target.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace folvane::utils::html {

namespace {

using Json = nlohmann::ordered_json;

// The member `key` of an object, or null when the node is no object or lacks it.
const Json* member(const Json& node, std::string_view key)
{
    if (!node.is_object())
        return nullptr;
    const auto it = node.find(key);
    return it == node.end() ? nullptr : &*it;
}

// The view points into the node's own string, so the node must outlive it. A missing member, one
// that is no string and a node that is no object all give an empty view, which lets callers
// compare types without a null check.
std::string_view string_member(const Json& node, std::string_view key)
{
    const Json* value = member(node, key);
    return value && value->is_string() ? std::string_view(value->get_ref<const std::string&>()) : std::string_view();
}

const Json* children(const Json& node)
{
    const Json* content = member(node, "content");
    return content && content->is_array() ? content : nullptr;
}

// The result is within 1 to 6, as HTML has no other headings. A missing, fractional or negative
// level gives 2, 0 gives 1 and 9 gives 6.
int heading_level(const Json& node)
{
    const Json* attrs = member(node, "attrs");
    const Json* level = attrs ? member(*attrs, "level") : nullptr;
    if (!level || !level->is_number_integer())
        return 2;
    // The comparison is made in 64 bits before narrowing to int, so a huge level gives 6 instead
    // of wrapping. The library keeps parsed non-negative integers as unsigned, while a value set
    // from a signed integer in code stays signed, hence the two branches.
    if (level->is_number_unsigned())
        return level->get<std::uint64_t>() >= 6 ? 6 : std::max(1, level->get<int>());
    const auto signed_level = level->get<std::int64_t>();
    if (signed_level < 0)
        return 2; // not a non-negative integer
    return signed_level == 0 ? 1 : (signed_level >= 6 ? 6 : static_cast<int>(signed_level));
}

// Code points with the Unicode White_Space property, as UTF-8.
constexpr std::array<std::string_view, 25> white_space = {
    "\t", "\n", "\v", "\f", "\r", " ", "\xc2\x85", "\xc2\xa0", "\xe1\x9a\x80", "\xe2\x80\x80", "\xe2\x80\x81",
    "\xe2\x80\x82", "\xe2\x80\x83", "\xe2\x80\x84", "\xe2\x80\x85", "\xe2\x80\x86", "\xe2\x80\x87", "\xe2\x80\x88",
    "\xe2\x80\x89", "\xe2\x80\x8a", "\xe2\x80\xa8", "\xe2\x80\xa9", "\xe2\x80\xaf", "\xe2\x81\x9f", "\xe3\x80\x80",
};

std::string_view trim_white_space(std::string_view text)
{
    // One pass tries the characters in table order, so a mixed run can need several: for a space
    // and a line feed before "x", the first pass removes the space and the second the line feed.
    // Whole encoded characters are compared, so no UTF-8 sequence is cut.
    for (bool changed = true; changed && !text.empty();) {
        changed = false;
        for (const auto ws : white_space) {
            if (text.starts_with(ws)) {
                text.remove_prefix(ws.size());
                changed = true;
            }
            if (text.ends_with(ws)) {
                text.remove_suffix(ws.size());
                changed = true;
            }
        }
    }
    return text;
}

std::string_view mark_tag(std::string_view mark)
{
    constexpr std::pair<std::string_view, std::string_view> tags[] = {
        {"bold", "strong"}, {"italic", "em"}, {"underline", "u"}, {"strike", "s"}, {"code", "code"},
    };
    for (const auto& [type, tag] : tags)
        if (type == mark)
            return tag;
    return {}; // links, text styles, highlights and unknown marks leave the text as it is
}

// `inner` must already be HTML, as nothing is escaped here. The closing line feed puts the next
// block on its own line.
std::string wrapped(std::string_view tag, std::string inner)
{
    return "<" + std::string(tag) + ">" + std::move(inner) + "</" + std::string(tag) + ">\n";
}

// A picture the page can show, with its description; nothing for a source that is no
// safe picture.
std::string image_to_html(const Json& node)
{
    const Json* attrs = member(node, "attrs");
    const std::string_view src = attrs ? string_member(*attrs, "src") : std::string_view();
    if (src.empty() || !platform::url::is_safe_image_source(src))
        return {};
    const auto alt = image_alt(node);
    return "<img src=\"" + escape_html_attr(src) + "\" alt=\"" + escape_html_attr(alt.value_or("")) + "\"/>\n";
}

} // namespace

// A node's own text wins over its children; otherwise their texts are joined depth first with
// nothing between them, so "a" and "b" give "ab". The result is not escaped: callers writing HTML
// must do that.
std::string text_of_node(const Json& node)
{
    if (const Json* text = member(node, "text"); text && text->is_string())
        return text->get<std::string>();
    std::string out;
    if (const Json* content = children(node))
        for (const auto& child : *content)
            out += text_of_node(child);
    return out;
}

// Only direct children are read: one that is neither a hard break nor has text of its own writes
// nothing, whatever it holds.
std::string inline_to_html(const Json& node)
{
    std::string out;
    const Json* content = children(node);
    if (!content)
        return out;
    for (const auto& child : *content) {
        if (string_member(child, "type") == "hardBreak") {
            out += "<br/>";
            continue;
        }
        // Escaping comes before the marks are applied; done afterwards it would escape their tags
        // too.
        std::string text = escape_html(string_member(child, "text"));
        if (text.empty())
            continue;
        if (const Json* marks = member(child, "marks"); marks && marks->is_array()) {
            for (const auto& mark : *marks) {
                const auto tag = mark_tag(string_member(mark, "type"));
                // Each mark wraps what the earlier ones wrote, so the last in the list is
                // outermost: "bold" then "italic" puts the strong element inside the em element.
                if (!tag.empty())
                    text = "<" + std::string(tag) + ">" + text + "</" + std::string(tag) + ">";
            }
        }
        out += text;
    }
    return out;
}

std::string list_to_html(const Json& list)
{
    std::string out;
    const Json* items = children(list);
    if (!items)
        return out;
    for (const auto& item : *items) {
        // The item's blocks are written first and kept in `inner`, since the trimmed view below
        // points into it. Trimming removes the line feed that ends the last block, so the closing
        // tag follows it directly.
        const std::string inner = children_to_html(item);
        out += "  <li>";
        out += trim_white_space(inner);
        out += "</li>\n";
    }
    return out;
}

std::string children_to_html(const Json& node)
{
    std::string out;
    if (const Json* blocks = children(node))
        for (const auto& block : *blocks)
            out += node_to_html(block);
    return out;
}

// Containers come back here through children_to_html, directly or by way of list_to_html, so
// nested blocks are written by the same rules at any depth. A node without a type matches no
// branch and is treated like an unknown one.
std::string node_to_html(const Json& node)
{
    const std::string_view type = string_member(node, "type");
    if (type == "heading") {
        const std::string level = std::to_string(heading_level(node));
        return "<h" + level + ">" + inline_to_html(node) + "</h" + level + ">\n";
    }
    if (type == "paragraph")
        return wrapped("p", inline_to_html(node));
    // Code is taken as bare text, so marks and hard breaks inside it write no tags.
    if (type == "codeBlock")
        return "<pre><code>" + escape_html(text_of_node(node)) + "</code></pre>\n";
    if (type == "blockquote")
        return wrapped("blockquote", "\n" + children_to_html(node));
    if (type == "bulletList")
        return wrapped("ul", "\n" + list_to_html(node));
    if (type == "orderedList") {
        const auto start = ordered_list_start(node);
        const auto numbers = list_numbers_html_type(ordered_list_numbers(node));
        // Attributes are written only where they differ from HTML's defaults: a list starting at 1
        // with no special numbering is a bare ol, while one starting at 5 gets start="5" and no
        // type.
        if (start == 1 && numbers.empty())
            return wrapped("ol", "\n" + list_to_html(node));
        return "<ol" + (start == 1 ? std::string() : " start=\"" + std::to_string(start) + "\"")
            + (numbers.empty() ? std::string() : " type=\"" + std::string(numbers) + "\"") + ">\n" + list_to_html(node)
            + "</ol>\n";
    }
    if (type == "image")
        return image_to_html(node);
    if (type == "horizontalRule")
        return "<hr/>\n";
    // An unknown node keeps its text but loses its inner structure: all of it goes into one
    // paragraph, and a node without text writes nothing rather than an empty paragraph.
    std::string text = escape_html(text_of_node(node));
    return text.empty() ? std::string() : wrapped("p", std::move(text));
}

} // namespace folvane::utils::html
